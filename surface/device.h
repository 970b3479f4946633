#pragma once
// The drawing interface behind the canvas. The canvas keeps the drawing state (font, pen, brush,
// text colour, pen position) and hands every drawing call, with that state, to the device it
// paints on and to a recorder when one is attached. One class per device: raster, vector,
// recorder.
#include <mathpic/surface/font.h>

#include <cstdint>
#include <span>
#include <string_view>

class QImage;

#pragma GCC visibility push(default)
namespace mathpic::surface {

class TRealFont;

struct TPoint {
    int X = 0;
    int Y = 0;
};

enum TBkMode : int { bkTransparent = 1, bkOpaque = 2 };

// The canvas state a drawing call is made in.
struct TDrawState {
    const TFont& Font;
    const TPen& Pen;
    const TBrush& Brush;
    TColor TextColor;
    int BkMode;
};

// How a run of text was asked for: code page 1251 text, one character, or one character
// turned by 180 degrees about its point.
enum class TTextForm : std::uint8_t { Narrow, Wide, Turned };

class TDevice {
  public:
    virtual ~TDevice() = default;

    // Characters in the realised font. An upright run has its cell's top-left at (x, y); a
    // turned character's cell covers the box from (x - cx, y - cy) to (x, y).
    virtual void Text(int x, int y, std::u32string_view chars, TTextForm form,
                      const TRealFont& font, const TDrawState& state) = 0;
    // A glyph of the realised font's own face by its index, its pen position at (x, y) on the
    // baseline, in the text colour.
    virtual void Glyph(int x, int y, quint32 glyph, const TRealFont& font,
                       const TDrawState& state) = 0;
    // Boxes take exclusive right and bottom edges.
    virtual void FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) = 0;
    virtual void Polygon(std::span<const TPoint> points, const TDrawState& state) = 0;
    // The end point itself is not drawn.
    virtual void Line(TPoint from, TPoint to, const TDrawState& state) = 0;
    virtual void Image(int x, int y, const QImage& image) = 0;

    // Paths: each PolyBezier starts a figure; the figures are closed when the path is filled
    // with the alternate rule.
    virtual void BeginPath() = 0;
    virtual void PolyBezier(std::span<const TPoint> points) = 0;
    virtual void CloseFigure() = 0;
    virtual void EndPath() = 0;
    virtual void StrokeAndFillPath(const TDrawState& state) = 0;

    // Limits drawing to [0, width) x [0, height) of the device; negative sizes lift the limit.
    virtual void SetClip(int width, int height) {
        (void)width;
        (void)height;
    }
    // Finishes pending painting so the target can be read or resized.
    virtual void Flush() {}
};

} // namespace mathpic::surface
#pragma GCC visibility pop
