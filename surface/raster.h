#pragma once
// The rasteriser of filled outlines: closed figures of straight pieces, filled with the
// alternate rule and outlined with a one-pixel pen, as pixel spans.
//
// Coordinates name pixels (the pixel (x, y) has its centre at (x, y)). A pixel is painted when
// its centre lies inside a figure or on its outline, and the pen adds, for each piece of the
// outline, the pixel nearest to the piece on every row (or column) it crosses — both pixels on
// a tie. Every rule is symmetric, so a mirrored outline paints mirrored pixels, and the corners
// of an outline are always painted.
#include <cstdint>
#include <vector>

namespace mathpic::surface {

// A point in 1/256 pixel.
struct TFixPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

inline constexpr std::int64_t kFixOne = 256;

struct TSpan {
    int Y = 0;
    int X1 = 0; // inclusive
    int X2 = 0; // inclusive
};

class TRasterizer {
  public:
    // Only rows and columns inside [0, width) x [0, height) are produced.
    TRasterizer(int width, int height) : FWidth(width), FHeight(height) {}

    // A closed figure; the last point joins the first.
    void AddFigure(const std::vector<TFixPoint>& points);
    // A cubic Bezier piece from the last point of figure to p3, flattened into figure.
    static void AddBezier(std::vector<TFixPoint>& figure, TFixPoint p1, TFixPoint p2, TFixPoint p3);

    // The spans of the interior (alternate rule) and of the outline, merged per row.
    std::vector<TSpan> Fill(bool outline) const;
    // The spans of the outline alone.
    std::vector<TSpan> Outline() const { return Collect(false, true); }

  private:
    std::vector<TSpan> Collect(bool interior, bool outline) const;
    std::vector<std::vector<TFixPoint>> FFigures;
    int FWidth;
    int FHeight;
};

} // namespace mathpic::surface