#pragma once
// The raster device: paints on a paint device through a painter of its own, shapes without
// antialiasing so that every stroke has exactly the pixels its coordinates name, and text
// antialiased in grey.
#include "painter_device.h"
#include "raster.h"

#include <memory>
#include <vector>

class QPaintDevice;

namespace surface {

class TRasterDevice final : public TPainterDevice {
  public:
    explicit TRasterDevice(QPaintDevice* device);
    ~TRasterDevice() override;
    TRasterDevice(const TRasterDevice&) = delete;
    TRasterDevice& operator=(const TRasterDevice&) = delete;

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
    void Glyphs(QPainter& p, int x, int y, std::u16string_view chars, bool rotated, long long left,
                const TRealFont& font, TColor color) override;
    int HairlineWidth() const override { return 0; }

  private:
    // Paints rasterised figures: the interior in the brush colour, the outline in the pen's.
    void PaintFigures(const TRasterizer& raster, const TDrawState& state);

    QPaintDevice* FDevice;
    std::unique_ptr<QPainter> FPainter;
    std::vector<std::vector<TFixPoint>> FPath; // figures of the path being built
};

} // namespace surface
