/*
 * Paints the drawing calls through the QPainter that Painter() supplies. Calls are tested with
 * Outside against the visible size, which is the device's size cut by the clip, and dropped if
 * they cannot show; rectangles are then clamped just past that area. Rectangles, borders and
 * straight lines end in FillBox, while glyphs and slanted lines need a pen. The pen last set for
 * text is remembered between calls, so code that sets another must call ForgetTextPen.
 */
#include "painter_device.h"

#include "realfont.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mathpic::surface {

TPainterDevice::TPainterDevice(int width, int height)
    : FWidth(width), FHeight(height), FDeviceWidth(width), FDeviceHeight(height) {}

// Flush runs while the old sizes still stand. A negative extent lifts the clip: on an 800-pixel
// device a clip of 300 gives 300, while 1000 and -5 both give 800.
void TPainterDevice::SetClip(int width, int height) {
    Flush();
    FClipWidth = width < 0 ? -1 : width;
    FClipHeight = height < 0 ? -1 : height;
    FWidth = FClipWidth < 0 ? FDeviceWidth : std::min(FDeviceWidth, FClipWidth);
    FHeight = FClipHeight < 0 ? FDeviceHeight : std::min(FDeviceHeight, FClipHeight);
}

// The far edges count as touched, since Line and PolygonUnseen pass the last coordinate rather
// than one past it.
bool TPainterDevice::Outside(long long x1, long long y1, long long x2, long long y2) const {
    return x2 < 0 || y2 < 0 || x1 >= FWidth || y1 >= FHeight;
}

bool TPainterDevice::EllipseUnseen(int x1, int y1, int x2, int y2) const {
    if (x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2)) return true;
    return 0ll + y2 - y1 > 4 * 4096 || 0ll + x2 - x1 > 4 * 4096; // never drawn this large
}

bool TPainterDevice::PolygonUnseen(std::span<const TPoint> points) const {
    if (points.empty()) return true;
    long long x1 = points[0].X, x2 = x1, y1 = points[0].Y, y2 = y1;
    for (const auto& pt : points) {
        x1 = std::min<long long>(x1, pt.X), x2 = std::max<long long>(x2, pt.X);
        y1 = std::min<long long>(y1, pt.Y), y2 = std::max<long long>(y2, pt.Y);
    }
    return Outside(x1, y1, x2, y2);
}

// Stopping one pixel outside the visible area keeps a cut edge's border out of sight: at width
// 100, edges -500 and 900 become -1 and 101, so Rectangle paints its side borders in columns -1
// and 100.
void TPainterDevice::ClipBox(int& x1, int& y1, int& x2, int& y2) const {
    x1 = std::clamp(x1, -1, FWidth + 1), x2 = std::clamp(x2, -1, FWidth + 1);
    y1 = std::clamp(y1, -1, FHeight + 1), y2 = std::clamp(y2, -1, FHeight + 1);
}

void TPainterDevice::TextPen(QPainter& p, TColor color) {
    if (FTextPenSet && FTextPenColor == color) return;
    p.setPen(ToQColor(color));
    FTextPenSet = true;
    FTextPenColor = color;
}

void TPainterDevice::Text(int x, int y, std::u32string_view chars, TTextForm form,
                          const TRealFont& font, const TDrawState& state) {
    bool rotated = form == TTextForm::Turned;
    long long width = 0;
    for (char32_t ch : chars)
        width += font.Advance(ch);
    int cell = font.CellHeight();
    // Turned text extends left and up from (x, y), upright text right and down.
    long long left = rotated ? x - width : x, top = rotated ? y - cell : y;
    if (Outside(left, top, left + width, top + cell)) return;
    // The background goes down before the glyphs and is cut just past the visible width: at width
    // 100 and x = -50 it is at most 151 wide.
    if (state.BkMode == bkOpaque && state.Brush.Style == TBrushStyle::Solid && !rotated)
        FillBox(x, y, int(std::min<long long>(width, FWidth + 1ll - x)), cell, state.Brush.Color);
    Glyphs(x, y, chars, rotated, left, font, state.TextColor);
}

void TPainterDevice::Glyph(int x, int y, quint32 glyph, const TRealFont& font,
                           const TDrawState& state) {
    if (state.TextColor == clTransparent) return;
    // The glyph's box is relative to the pen position, so y here is the baseline, not the top of a
    // cell as in Text.
    QRectF ink = font.Raw().boundingRect(glyph);
    auto edge = [](double v) { return static_cast<long long>(std::floor(v)); };
    if (ink.isEmpty() || Outside(edge(x + ink.left()), edge(y + ink.top()),
                                 edge(x + ink.right()) + 1, edge(y + ink.bottom()) + 1))
        return;
    QPainter& p = Painter();
    TextPen(p, state.TextColor);
    QGlyphRun run;
    run.setRawFont(font.Raw());
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    p.drawGlyphRun(QPointF(x, y), run);
}

void TPainterDevice::FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (state.Brush.Style == TBrushStyle::Clear || x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2))
        return;
    ClipBox(x1, y1, x2, y2);
    FillBox(x1, y1, x2 - x1, y2 - y1, state.Brush.Color);
}

void TPainterDevice::Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2)) return;
    ClipBox(x1, y1, x2, y2);
    const bool brush = state.Brush.Style == TBrushStyle::Solid;
    const bool pen = state.Pen.Style == TPenStyle::Solid;
    const int w = x2 - x1, h = y2 - y1;
    // every pixel is painted once, so a translucent pen or brush is not blended twice
    if (brush && (!pen || state.Pen.Color == state.Brush.Color)) {
        FillBox(x1, y1, w, h, state.Brush.Color);
        return;
    }
    // A 4 by 3 box gets 2 interior pixels and 10 border pixels: two full rows of 4 and one pixel
    // on each side between them.
    if (brush && w > 2 && h > 2) FillBox(x1 + 1, y1 + 1, w - 2, h - 2, state.Brush.Color);
    if (!pen) return;
    TColor c = state.Pen.Color;
    FillBox(x1, y1, w, 1, c);
    if (h > 1) FillBox(x1, y2 - 1, w, 1, c);
    if (h > 2) {
        FillBox(x1, y1 + 1, 1, h - 2, c);
        if (w > 1) FillBox(x2 - 1, y1 + 1, 1, h - 2, c);
    }
}

void TPainterDevice::Line(TPoint from, TPoint to, const TDrawState& state) {
    int x = to.X, y = to.Y;
    if (state.Pen.Style == TPenStyle::Clear || (from.X == x && from.Y == y)) return;
    if (Outside(std::min(from.X, x), std::min(from.Y, y), std::max(from.X, x), std::max(from.Y, y)))
        return;
    if (from.Y == y) { // horizontal: the end column is left out
        // From 2 to 6 this fills columns 2..5, from 6 to 2 columns 3..6: the start is drawn in
        // both directions.
        int a = from.X < x ? from.X : x + 1, b = from.X < x ? x - 1 : from.X;
        FillBox(a, y, b - a + 1, 1, state.Pen.Color);
    } else if (from.X == x) {
        int a = from.Y < y ? from.Y : y + 1, b = from.Y < y ? y - 1 : from.Y;
        FillBox(x, a, 1, b - a + 1, state.Pen.Color);
    } else {
        // geometry names pixels by their top-left corners, the painter by their centres
        QPainter& p = Painter();
        QPen pen(ToQColor(state.Pen.Color));
        pen.setWidth(HairlineWidth());
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // The painter now holds the line's pen; without this, TextPen could take its remembered
        // colour as still set and leave text in the line's colour.
        ForgetTextPen();
        p.drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(x + 0.5, y + 0.5));
    }
}

// fillRect uses no pen, so the remembered text pen stays valid.
void TPainterDevice::FillBox(int x, int y, int w, int h, TColor color) {
    Painter().fillRect(QRect(x, y, w, h), ToQColor(color));
}

void TPainterDevice::Image(int x, int y, const QImage& image) {
    if (Outside(x, y, 0ll + x + image.width(), 0ll + y + image.height())) return;
    Painter().drawImage(QPoint(x, y), image);
}

} // namespace mathpic::surface
