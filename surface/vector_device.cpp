#include "vector_device.h"

#include "realfont.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace mathpic::surface {
namespace {

// Geometry names pixels by their top-left corners; outlines are laid through the pixel centres.
QPointF Centre(const TPoint& p) {
    return QPointF(p.X + 0.5, p.Y + 0.5);
}

// Characters a vector file could not hold as text; they have no ink to lose.
bool WritableAsText(char32_t ch) {
    return ch >= 0x20 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF) &&
           (ch & 0xFFFE) != 0xFFFE;
}

// A font of the realised face and pixel size, made as the realised face is made, so an image
// painted this way matches the raster device.
QFont TextFont(const QRawFont& face) {
    QFont font(face.familyName());
    font.setPixelSize(std::max(1, int(std::lround(face.pixelSize()))));
    font.setItalic(face.style() != QFont::StyleNormal);
    font.setWeight(QFont::Weight(face.weight()));
    font.setStretch(QFont::Unstretched);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoSubpixelAntialias));
    return font;
}

} // namespace

TVectorDevice::TVectorDevice(QPainter* painter, int width, int height)
    : TPainterDevice(width, height), FPainter(painter) {}

TVectorDevice::~TVectorDevice() = default;

// A caller's painter may change its hints at any time between calls.
QPainter& TVectorDevice::Painter() {
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    ForgetTextPen();
    return *FPainter;
}

// Each character on its own at the pen position the raster device gives it, in a font of the
// realised face and pixel size, so a vector file keeps it as text with the same layout.
void TVectorDevice::Glyphs(int x, int y, std::u32string_view chars, bool rotated, long long,
                           const TRealFont& f, TColor color) {
    QPainter& p = Painter();
    TextPen(p, color);
    // an upright run keeps its own coordinates, so the file's text stands where it is drawn
    QPointF origin(x, y);
    if (rotated) {
        p.save();
        p.translate(x, y);
        p.rotate(180);
        origin = QPointF(0, 0);
    }
    const QRawFont* faceSet = nullptr;
    long long pen = 0;
    for (char32_t ch : chars) {
        if (f.HasGlyph(ch) && WritableAsText(ch)) {
            // a character the font lacks is written in the face it falls back to
            const QRawFont& face = f.Face(ch);
            if (&face != faceSet) {
                p.setFont(TextFont(face));
                faceSet = &face;
            }
            p.drawText(origin + QPointF(qreal(pen), f.Ascent()), QString::fromUcs4(&ch, 1));
        }
        pen += f.Advance(ch);
    }
    if (rotated) p.restore();
}

void TVectorDevice::Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (EllipseUnseen(x1, y1, x2, y2)) return;
    // the one-pixel pen centred on the outline covers the box's edge pixels
    QPainterPath path;
    path.addEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1.0, y2 - y1 - 1.0));
    PaintOutline(path, state);
}

void TVectorDevice::Polygon(std::span<const TPoint> points, const TDrawState& state) {
    if (PolygonUnseen(points)) return;
    QPainterPath path;
    path.moveTo(Centre(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(Centre(points[i]));
    path.closeSubpath();
    PaintOutline(path, state);
}

void TVectorDevice::PaintOutline(const QPainterPath& path, const TDrawState& state) {
    QPainter& p = Painter();
    if (state.Pen.Style == TPenStyle::Solid) {
        QPen pen(ToQColor(state.Pen.Color), 1.0);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(state.Brush.Style == TBrushStyle::Solid ? QBrush(ToQColor(state.Brush.Color))
                                                       : QBrush(Qt::NoBrush));
    ForgetTextPen();
    QPainterPath filled = path;
    filled.setFillRule(Qt::OddEvenFill);
    p.drawPath(filled);
}

void TVectorDevice::BeginPath() {
    FPath = std::make_unique<QPainterPath>();
}

void TVectorDevice::PolyBezier(std::span<const TPoint> points) {
    if (points.empty()) return;
    if (!FPath) FPath = std::make_unique<QPainterPath>();
    FPath->moveTo(Centre(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        FPath->cubicTo(Centre(points[i]), Centre(points[i + 1]), Centre(points[i + 2]));
    FPath->closeSubpath();
}

void TVectorDevice::StrokeAndFillPath(const TDrawState& state) {
    std::unique_ptr<QPainterPath> path = std::move(FPath);
    if (path && !path->isEmpty()) PaintOutline(*path, state);
}

} // namespace mathpic::surface