#include "ink_device.h"

#include "realfont.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>

namespace mathpic::surface {

void TInkBox::Add(long long x1, long long y1, long long x2, long long y2) {
    if (x2 <= x1 || y2 <= y1) return;
    auto clamp = [](long long v) {
        return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
    };
    if (Empty) {
        Left = clamp(x1), Top = clamp(y1), Right = clamp(x2), Bottom = clamp(y2);
        Empty = false;
        return;
    }
    Left = std::min(Left, clamp(x1)), Top = std::min(Top, clamp(y1));
    Right = std::max(Right, clamp(x2)), Bottom = std::max(Bottom, clamp(y2));
}

TInkBox TInkBox::Moved(int dx, int dy) const {
    TInkBox moved;
    if (!Empty) moved.Add(0LL + Left + dx, 0LL + Top + dy, 0LL + Right + dx, 0LL + Bottom + dy);
    return moved;
}

namespace {

// The pixels a glyph covers around its pen position on the baseline: those of the coverage the
// raster device paints when it is kept, else the bounds of the glyph's outline (the faces are
// drawn unhinted) in whole pixels. Up and down every row counts; across, the glyph's advance
// (the room the layout gives it) and the columns past it but for the last on each side: that
// column holds a trace of antialiasing that the side bearings leave past the advance at one
// size and not at the next, as positions round, and the margin holds it.
TInkBox GlyphInk(const TRealFont::TCoverage* coverage, const QRawFont& face, quint32 glyph,
                 int advance) {
    long long left, top, right, bottom;
    if (coverage) {
        if (coverage->Width <= 0 || coverage->Height <= 0) return {};
        left = coverage->Left, top = coverage->Top;
        right = left + coverage->Width, bottom = top + coverage->Height;
    } else {
        QRectF r = face.boundingRect(glyph);
        if (r.isEmpty() || !std::isfinite(r.left()) || !std::isfinite(r.bottom())) return {};
        auto edge = [](double v) { return (long long)std::clamp(v, -1e9, 1e9); };
        left = edge(std::floor(r.left())), top = edge(std::floor(r.top()));
        right = edge(std::ceil(r.right())), bottom = edge(std::ceil(r.bottom()));
    }
    TInkBox box;
    if (advance > 0)
        box.Add(std::min(0LL, left + 1), top, std::max<long long>(advance, right - 1), bottom);
    else
        box.Add(left, top, right, bottom); // a combining accent, which has no room of its own
    return box;
}

void AddMoved(TInkBox& ink, const TInkBox& box, long long dx, long long dy) {
    if (!box.Empty) ink.Add(box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy);
}

} // namespace

// A run's cell has its top-left at (x, y), its baseline an ascent below; a turned character's
// ink is its upright ink mirrored through (x, y).
void TInkDevice::Text(int x, int y, std::u32string_view chars, TTextForm form,
                      const TRealFont& font, const TDrawState& state) {
    if (state.TextColor == clTransparent) return;
    long long pen = 0;
    for (char32_t ch : chars) {
        if (font.HasGlyph(ch)) {
            TInkBox glyph =
                GlyphInk(font.Coverage(ch), font.Face(ch), font.Glyph(ch), font.Advance(ch));
            if (form == TTextForm::Turned) {
                if (!glyph.Empty)
                    Ink.Add(x - pen - glyph.Right, 0LL + y - font.Ascent() - glyph.Bottom,
                            x - pen - glyph.Left, 0LL + y - font.Ascent() - glyph.Top);
            } else {
                AddMoved(Ink, glyph, x + pen, 0LL + y + font.Ascent());
            }
        }
        pen += font.Advance(ch);
    }
}

void TInkDevice::Glyph(int x, int y, quint32 glyph, const TRealFont& font,
                       const TDrawState& state) {
    if (state.TextColor == clTransparent) return;
    AddMoved(Ink,
             GlyphInk(font.GlyphIndexCoverage(glyph), font.Raw(), glyph,
                      font.GlyphIndexMetrics(glyph).CellIncX),
             x, y);
}

void TInkDevice::FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (state.Brush.Style == TBrushStyle::Solid) Ink.Add(x1, y1, x2, y2);
}

void TInkDevice::Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (state.Brush.Style == TBrushStyle::Solid || state.Pen.Style == TPenStyle::Solid)
        Ink.Add(x1, y1, x2, y2);
}

void TInkDevice::Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) {
    Rectangle(x1, y1, x2, y2, state);
}

void TInkDevice::Polygon(std::span<const TPoint> points, const TDrawState& state) {
    if (state.Brush.Style == TBrushStyle::Clear && state.Pen.Style == TPenStyle::Clear) return;
    TInkBox box;
    for (const TPoint& p : points)
        box.Add(p.X, p.Y, p.X + 1LL, p.Y + 1LL);
    AddMoved(Ink, box, 0, 0);
}

void TInkDevice::Line(TPoint from, TPoint to, const TDrawState& state) {
    if (state.Pen.Style == TPenStyle::Clear) return;
    Ink.Add(std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X) + 1LL,
            std::max(from.Y, to.Y) + 1LL);
}

void TInkDevice::Image(int x, int y, const QImage& image) {
    Ink.Add(x, y, 0LL + x + image.width(), 0LL + y + image.height());
}

void TInkDevice::PolyBezier(std::span<const TPoint> points) {
    for (const TPoint& p : points)
        FPath.Add(p.X, p.Y, p.X + 1LL, p.Y + 1LL);
}

void TInkDevice::StrokeAndFillPath(const TDrawState& state) {
    if (state.Brush.Style == TBrushStyle::Solid || state.Pen.Style == TPenStyle::Solid)
        AddMoved(Ink, FPath, 0, 0);
    FPath = {};
}

} // namespace mathpic::surface
