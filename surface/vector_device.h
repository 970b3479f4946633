#pragma once
// The vector device: paints through a painter of the caller's (a vector file, a widget) in
// exact form: polygons, paths and ellipses become outlines through the pixel centres, and text
// is drawn as text of the realised face at the positions the raster device uses. The painter
// keeps its own clip: the device leaves out what lies wholly beyond its bounds and cuts boxes
// to a pixel beyond them; the rest is the caller's to clip.
#include "painter_device.h"

#include <memory>

class QPainterPath;

namespace mathpic::surface {

class TVectorDevice final : public TPainterDevice {
  public:
    TVectorDevice(QPainter* painter, int width, int height);
    ~TVectorDevice() override;
    TVectorDevice(const TVectorDevice&) = delete;
    TVectorDevice& operator=(const TVectorDevice&) = delete;

    void Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Polygon(std::span<const TPoint> points, const TDrawState& state) override;
    void BeginPath() override;
    void PolyBezier(std::span<const TPoint> points) override;
    void CloseFigure() override {}
    void EndPath() override {}
    void StrokeAndFillPath(const TDrawState& state) override;

  protected:
    QPainter& Painter() override;
    void Glyphs(int x, int y, std::u32string_view chars, bool rotated, long long left,
                const TRealFont& font, TColor color) override;
    // a vector file has no device pixel for a hairline
    int HairlineWidth() const override { return 1; }

  private:
    // An outline in the pen (one pixel wide) and the brush.
    void PaintOutline(const QPainterPath& path, const TDrawState& state);

    QPainter* FPainter;
    std::unique_ptr<QPainterPath> FPath; // the path being built
};

} // namespace mathpic::surface