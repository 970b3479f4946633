#pragma once
// What the raster and the vector device share: painting through a QPainter within bounds, the
// device's cut by the clip. Boxes, straight lines, images and the box behind opaque text are
// painted alike on both.
#include "device.h"

#include <QtGlobal>

class QPainter;

namespace mathpic::surface {

class TPainterDevice : public TDevice {
  public:
    void Text(int x, int y, std::u32string_view chars, TTextForm form, const TRealFont& font,
              const TDrawState& state) override;
    // Drawn as a glyph run of the face on both devices: a vector file keeps it as a glyph of
    // the embedded face where it can (PDF) and as its outline where it holds text by
    // character alone (SVG, for a glyph without a character of its own).
    void Glyph(int x, int y, quint32 glyph, const TRealFont& font,
               const TDrawState& state) override;
    void FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Line(TPoint from, TPoint to, const TDrawState& state) override;
    void Image(int x, int y, const QImage& image) override;
    void SetClip(int width, int height) override;

  protected:
    TPainterDevice(int width, int height);

    virtual QPainter& Painter() = 0;
    // The characters of a run that lies at least partly within the bounds; left is the run's
    // left edge (x - width for a turned character).
    virtual void Glyphs(int x, int y, std::u32string_view chars, bool rotated, long long left,
                        const TRealFont& font, TColor color) = 0;
    // The pen width of slanted lines.
    virtual int HairlineWidth() const = 0;
    // Fills the box of w x h pixels at (x, y), cut to the bounds, in an opaque colour.
    virtual void FillBox(int x, int y, int w, int h, TColor color);

    // True when the box lies wholly beyond the bounds.
    bool Outside(long long x1, long long y1, long long x2, long long y2) const;
    // True when the ellipse in the box draws nothing here: an empty box, one beyond the
    // bounds, or one larger than any formula draws.
    bool EllipseUnseen(int x1, int y1, int x2, int y2) const;
    // True when the polygon is empty or its bounding box lies beyond the bounds.
    bool PolygonUnseen(std::span<const TPoint> points) const;
    // Cuts a box to one pixel beyond the bounds on each side: what lies further out is never
    // seen, and the cut keeps sizes inside the int range.
    void ClipBox(int& x1, int& y1, int& x2, int& y2) const;
    // Sets the painter's pen for text only when its colour changed or a shape took the pen.
    void TextPen(QPainter& p, TColor color);
    void ForgetTextPen() { FTextPenSet = false; }

    int FWidth = 0; // the drawing bounds
    int FHeight = 0;
    int FDeviceWidth = 0;
    int FDeviceHeight = 0;

  private:
    int FClipWidth = -1; // no clip while negative
    int FClipHeight = -1;
    bool FTextPenSet = false;
    TColor FTextPenColor = clBlack;
};

} // namespace mathpic::surface