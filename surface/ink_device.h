#pragma once
// The ink device: draws nothing and gathers the box of every pixel the drawing calls it is
// handed would touch, so a caller learns where a formula's ink lies before any picture exists.
#include "device.h"
#include "metrics.h"

namespace mathpic::surface {

class TInkDevice final : public TDevice {
  public:
    TInkBox Ink;

    void Text(int x, int y, std::u32string_view chars, TTextForm form, const TRealFont& font,
              const TDrawState& state) override;
    void Glyph(int x, int y, quint32 glyph, const TRealFont& font,
               const TDrawState& state) override;
    void FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Polygon(std::span<const TPoint> points, const TDrawState& state) override;
    void Line(TPoint from, TPoint to, const TDrawState& state) override;
    void Image(int x, int y, const QImage& image) override;
    void BeginPath() override { FPath = {}; }
    void PolyBezier(std::span<const TPoint> points) override;
    void CloseFigure() override {}
    void EndPath() override {}
    void StrokeAndFillPath(const TDrawState& state) override;

  private:
    TInkBox FPath; // the control points of the path being built, which hold its curves
};

} // namespace mathpic::surface
