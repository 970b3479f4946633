#pragma once
// The raster device: paints on a paint device through a painter of its own, shapes without
// antialiasing so that every stroke has exactly the pixels its coordinates name, and text
// antialiased in grey. On an opaque 32-bit image it writes boxes and spans itself and blends
// text from the glyph coverage its fonts keep, which gives the pixels Qt gives at a fraction
// of the cost; the painter then only draws slanted lines, images and turned text.
#include "painter_device.h"
#include "raster.h"
#include "realfont.h"

#include <memory>
#include <vector>

class QPaintDevice;

namespace mathpic::surface {

class TRasterDevice final : public TPainterDevice {
  public:
    explicit TRasterDevice(QPaintDevice* device);
    ~TRasterDevice() override;
    TRasterDevice(const TRasterDevice&) = delete;
    TRasterDevice& operator=(const TRasterDevice&) = delete;

    void Glyph(int x, int y, quint32 glyph, const TRealFont& font,
               const TDrawState& state) override;
    void Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Polygon(std::span<const TPoint> points, const TDrawState& state) override;
    void BeginPath() override;
    void PolyBezier(std::span<const TPoint> points) override;
    void CloseFigure() override {}
    void EndPath() override {}
    void StrokeAndFillPath(const TDrawState& state) override;
    void Flush() override;

  protected:
    QPainter& Painter() override;
    void Glyphs(int x, int y, std::u32string_view chars, bool rotated, long long left,
                const TRealFont& font, TColor color) override;
    int HairlineWidth() const override { return 0; }
    void FillBox(int x, int y, int w, int h, TColor color) override;

  private:
    // The image's pixels from the first drawing call to the next flush, or null when the
    // device is painted through the painter alone.
    quint32* Pixels();
    void BlendCoverage(const TRealFont::TCoverage& ink, int x, int y, quint32 color);

    // Paints rasterised figures: the interior in the brush colour, the outline in the pen's.
    void PaintFigures(const TRasterizer& raster, const TDrawState& state);

    QPaintDevice* FDevice;
    QImage* FImage = nullptr; // the device, when its pixels are written directly
    std::unique_ptr<QPainter> FPainter;
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    std::vector<std::vector<TFixPoint>> FPath; // figures of the path being built
};

} // namespace mathpic::surface