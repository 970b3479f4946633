#include "canvas.h"

#include "codec.h"
#include "raster.h"
#include "realfont.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace surface {
namespace {

// Geometry names pixels by their top-left corners; Qt's aliased rasteriser fills the pixels
// whose centres lie inside a shape, so outlines are laid through the pixel centres.
constexpr qreal kCentre = 0.5;

std::string Hex(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return buf;
}

std::string Points(std::span<const TPoint> pts) {
    std::string s;
    for (const auto& p : pts) {
        if (!s.empty()) s += ' ';
        s += std::to_string(p.X) + "," + std::to_string(p.Y);
    }
    return s;
}

QPointF Centre(const TPoint& p) {
    return QPointF(p.X + kCentre, p.Y + kCentre);
}

// Characters a vector file could not hold as text; they have no ink to lose.
bool WritableAsText(char16_t ch) {
    return ch >= 0x20 && !(ch >= 0xD800 && ch <= 0xDFFF) && ch != 0xFFFE && ch != 0xFFFF;
}

} // namespace

TCanvas::TCanvas(QPaintDevice* device, int dpiX, int dpiY) : FDpiX(dpiX), FDpiY(dpiY) {
    Font.OnChange = [this] { FontChanged(); };
    FTextColor = Font.Color();
    SetDevice(device);
}

TCanvas::~TCanvas() {
    Flush();
}

void TCanvas::SetDevice(QPaintDevice* device) {
    Flush();
    FDevice = device;
    FPainter = nullptr;
    FVector = false;
    FDeviceWidth = device ? device->width() : 0;
    FDeviceHeight = device ? device->height() : 0;
    UpdateBounds();
}

void TCanvas::SetPainter(QPainter* painter, int width, int height) {
    Flush();
    FDevice = nullptr;
    FPainter = painter;
    FVector = painter != nullptr;
    FDeviceWidth = width;
    FDeviceHeight = height;
    UpdateBounds();
}

void TCanvas::SetClip(int width, int height) {
    Flush();
    FClipWidth = std::max(0, width);
    FClipHeight = std::max(0, height);
    UpdateBounds();
}

void TCanvas::ClearClip() {
    Flush();
    FClipWidth = FClipHeight = -1;
    UpdateBounds();
}

void TCanvas::UpdateBounds() {
    FWidth = FClipWidth < 0 ? FDeviceWidth : std::min(FDeviceWidth, FClipWidth);
    FHeight = FClipHeight < 0 ? FDeviceHeight : std::min(FDeviceHeight, FClipHeight);
}

void TCanvas::Flush() {
    if (FOwnPainter) {
        FOwnPainter->end();
        FOwnPainter.reset();
        FPainter = nullptr;
    }
}

QPainter& TCanvas::Painter() {
    if (!FPainter) {
        FOwnPainter = std::make_unique<QPainter>(FDevice);
        FPainter = FOwnPainter.get();
        // text and lines are cut by the painter; every other shape keeps to the bounds itself
        if (FWidth < FDeviceWidth || FHeight < FDeviceHeight)
            FPainter->setClipRect(QRect(0, 0, FWidth, FHeight));
        // an own painter keeps these for its whole life; a caller's may change them any time
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::TextAntialiasing, true);
        FTextPenSet = false;
    } else if (!FOwnPainter) {
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::TextAntialiasing, true);
        FTextPenSet = false;
    }
    return *FPainter;
}

void TCanvas::Record(std::string line) {
    if (Log) Log->push_back(std::move(line));
}

bool TCanvas::Outside(long long x1, long long y1, long long x2, long long y2) const {
    if (!FDevice && !FPainter) return true;
    return x2 < 0 || y2 < 0 || x1 >= FWidth || y1 >= FHeight;
}

void TCanvas::FontChanged() {
    FTextColor = Font.Color();
    FReal = nullptr;
}

const TRealFont& TCanvas::RealFont() {
    if (!FReal) FReal = &TRealFont::Get(Font);
    return *FReal;
}

int TCanvas::GetDeviceCaps(int index) const {
    if (index == LOGPIXELSX) return FDpiX;
    if (index == LOGPIXELSY) return FDpiY;
    return 0;
}

void TCanvas::SetResolution(int dpiX, int dpiY) {
    FDpiX = std::max(1, dpiX);
    FDpiY = std::max(1, dpiY);
}

TTextMetrics TCanvas::GetTextMetrics() {
    const TRealFont& f = RealFont();
    return {f.CellHeight(), f.Ascent(), f.Descent()};
}

bool TCanvas::GetCharABCWidths(unsigned code, TABC& abc) {
    if (code > 255) return false;
    const TRealFont& f = RealFont();
    char16_t ch = Cp1251ToUnicode(static_cast<unsigned char>(code));
    if (!f.HasGlyph(ch)) return false;
    const TGlyphMetrics& m = f.Metrics(ch);
    abc.A = m.OriginX;
    abc.B = m.BlackBoxX;
    abc.C = m.CellIncX - m.OriginX - m.BlackBoxX;
    return true;
}

bool TCanvas::GetGlyphMetrics(char16_t ch, TGlyphMetrics& metrics) {
    const TRealFont& f = RealFont();
    if (!f.HasGlyph(ch)) return false;
    metrics = f.Metrics(ch);
    return true;
}

int TCanvas::TextWidth(std::string_view text) {
    const TRealFont& f = RealFont();
    int w = 0;
    for (unsigned char b : text)
        w += f.Advance(Cp1251ToUnicode(b));
    return w;
}

int TCanvas::TextHeight(std::string_view) {
    return RealFont().CellHeight();
}

TSize TCanvas::TextExtent(std::string_view text) {
    return {TextWidth(text), TextHeight(text)};
}

TSize TCanvas::TextExtentW(char16_t ch) {
    const TRealFont& f = RealFont();
    return {f.Advance(ch), f.CellHeight()};
}

void TCanvas::DrawGlyphs(int x, int y, const char16_t* chars, int count, bool rotated) {
    const TRealFont& f = RealFont();
    long long width = 0;
    for (int i = 0; i < count; ++i)
        width += f.Advance(chars[i]);
    int cell = f.CellHeight();
    long long left = rotated ? x - width : x, top = rotated ? y - cell : y;
    if (Outside(left, top, left + width, top + cell)) return;
    QPainter& p = Painter();
    if (FBkMode == OPAQUE && Brush.Style == TBrushStyle::Solid && !rotated)
        p.fillRect(QRect(x, y, int(std::min<long long>(width, FWidth + 1ll - x)), cell),
                   ToQColor(Brush.Color));
    if (FVector) {
        VectorGlyphs(p, x, y, chars, count, rotated);
        return;
    }

    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(count);
    positions.reserve(count);
    long long pen = 0;
    for (int i = 0; i < count; ++i) {
        int advance = f.Advance(chars[i]);
        // glyphs wholly left or right of the device are left out of long runs
        bool visible = left + pen + advance + cell >= 0 && left + pen - cell < FWidth;
        if (f.HasGlyph(chars[i]) && (visible || rotated)) {
            glyphs.push_back(f.Glyph(chars[i]));
            positions.push_back(QPointF(pen, f.Ascent()));
        }
        pen += advance;
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(f.Raw());
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // the text pen is only set again when its colour changes or a line took the pen
    if (!FTextPenSet || FTextPenColor != FTextColor) {
        p.setPen(ToQColor(FTextColor));
        FTextPenSet = true;
        FTextPenColor = FTextColor;
    }
    if (rotated) {
        p.save();
        p.translate(x, y);
        p.rotate(180);
        p.drawGlyphRun(QPointF(0, 0), run);
        p.restore();
    } else {
        p.drawGlyphRun(QPointF(x, y), run);
    }
}

// Each character on its own at the pen position the raster path gives it, in a font of the
// realised face and pixel size, so a vector file keeps it as text with the same layout.
void TCanvas::VectorGlyphs(QPainter& p, int x, int y, const char16_t* chars, int count,
                           bool rotated) {
    const TRealFont& f = RealFont();
    QFont font(f.Family());
    font.setPixelSize(std::max(1, int(std::lround(f.Raw().pixelSize()))));
    font.setItalic(f.Raw().style() != QFont::StyleNormal);
    font.setWeight(QFont::Weight(f.Raw().weight()));
    font.setStretch(QFont::Unstretched);
    font.setKerning(false);
    // as the realised face is made, so an image painted this way matches the raster path
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoSubpixelAntialias));
    p.setFont(font);
    p.setPen(ToQColor(FTextColor));
    FTextPenSet = true;
    FTextPenColor = FTextColor;
    // an upright run keeps its own coordinates, so the file's text stands where it is drawn
    QPointF origin(x, y);
    if (rotated) {
        p.save();
        p.translate(x, y);
        p.rotate(180);
        origin = QPointF(0, 0);
    }
    long long pen = 0;
    for (int i = 0; i < count; ++i) {
        if (f.HasGlyph(chars[i]) && WritableAsText(chars[i]))
            p.drawText(origin + QPointF(qreal(pen), f.Ascent()), QString(QChar(chars[i])));
        pen += f.Advance(chars[i]);
    }
    if (rotated) p.restore();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    std::u16string chars;
    chars.reserve(text.size());
    for (unsigned char b : text)
        chars.push_back(Cp1251ToUnicode(b));
    if (Log)
        Record("TextOut " + std::to_string(x) + " " + std::to_string(y) + " h=" +
               std::to_string(Font.Height()) + ((Font.Style() & fsItalic) ? " italic" : "") + " " +
               Hex(FTextColor) + " \"" + Cp1251ToUtf8(text) + "\"");
    DrawGlyphs(x, y, chars.data(), int(chars.size()), false);
}

void TCanvas::TextOutW(int x, int y, char16_t ch) {
    if (Log)
        Record("TextOutW " + std::to_string(x) + " " + std::to_string(y) + " h=" +
               std::to_string(Font.Height()) + ((Font.Style() & fsItalic) ? " italic" : "") + " " +
               Hex(FTextColor) + " U+" + std::to_string(unsigned(ch)));
    DrawGlyphs(x, y, &ch, 1, false);
}

void TCanvas::TextOutW180(int x, int y, char16_t ch) {
    if (Log)
        Record("TextOutW180 " + std::to_string(x) + " " + std::to_string(y) + " " +
               Hex(FTextColor) + " U+" + std::to_string(unsigned(ch)));
    DrawGlyphs(x, y, &ch, 1, true);
}

// Boxes are cut to one pixel beyond the device on each side: what lies further out is never
// seen, and the cut keeps sizes inside the int range.
void TCanvas::ClipBox(int& x1, int& y1, int& x2, int& y2) const {
    x1 = std::clamp(x1, -1, FWidth + 1), x2 = std::clamp(x2, -1, FWidth + 1);
    y1 = std::clamp(y1, -1, FHeight + 1), y2 = std::clamp(y2, -1, FHeight + 1);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    if (Log)
        Record("FillRect " + std::to_string(x1) + " " + std::to_string(y1) + " " +
               std::to_string(x2) + " " + std::to_string(y2) + " " + Hex(Brush.Color));
    if (Brush.Style == TBrushStyle::Clear || x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2))
        return;
    ClipBox(x1, y1, x2, y2);
    Painter().fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (Log)
        Record("Rectangle " + std::to_string(x1) + " " + std::to_string(y1) + " " +
               std::to_string(x2) + " " + std::to_string(y2) + " pen=" + Hex(Pen.Color) +
               " brush=" + Hex(Brush.Color));
    if (x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2)) return;
    ClipBox(x1, y1, x2, y2);
    QPainter& p = Painter();
    if (Brush.Style == TBrushStyle::Solid)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
    if (Pen.Style == TPenStyle::Solid) {
        QColor c = ToQColor(Pen.Color);
        p.fillRect(QRect(x1, y1, x2 - x1, 1), c);
        p.fillRect(QRect(x1, y2 - 1, x2 - x1, 1), c);
        p.fillRect(QRect(x1, y1, 1, y2 - y1), c);
        p.fillRect(QRect(x2 - 1, y1, 1, y2 - y1), c);
    }
}

void TCanvas::ShapePenAndBrush() {
    QPainter& p = Painter();
    if (Pen.Style == TPenStyle::Solid) {
        QPen pen(ToQColor(Pen.Color));
        pen.setWidth(0);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    if (Brush.Style == TBrushStyle::Solid)
        p.setBrush(ToQColor(Brush.Color));
    else
        p.setBrush(Qt::NoBrush);
}

// Rows of the ellipse inscribed in the box: the pixels whose centres lie inside it, with the
// pen on each row's end pixels and on the pixels that the rows above or below do not cover.
void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (Log)
        Record("Ellipse " + std::to_string(x1) + " " + std::to_string(y1) + " " +
               std::to_string(x2) + " " + std::to_string(y2) + " pen=" + Hex(Pen.Color) +
               " brush=" +
               (Brush.Style == TBrushStyle::Clear ? std::string("clear") : Hex(Brush.Color)));
    if (x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2)) return;
    if (0ll + y2 - y1 > 4 * 4096 || 0ll + x2 - x1 > 4 * 4096) return; // never drawn this large
    if (FVector) {
        // the one-pixel pen centred on the outline covers the box's edge pixels
        QPainterPath path;
        path.addEllipse(QRectF(x1 + kCentre, y1 + kCentre, x2 - x1 - 1.0, y2 - y1 - 1.0));
        PaintOutline(path);
        return;
    }
    int rows = y2 - y1;
    double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0, rx = (x2 - x1) / 2.0, ry = rows / 2.0;
    std::vector<std::pair<int, int>> spans(rows, {0, -1});
    for (int r = 0; r < rows; ++r) {
        double dy = (y1 + r + 0.5 - cy) / ry;
        double half = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
        int a = int(std::ceil(cx - half - 0.5)), b = int(std::floor(cx + half - 0.5));
        a = std::max(a, x1), b = std::min(b, x2 - 1);
        if (a > b) a = b = int(std::floor(cx)); // the thinnest rows keep one pixel
        spans[r] = {a, b};
    }
    QPainter& p = Painter();
    QColor brush = ToQColor(Brush.Color), pen = ToQColor(Pen.Color);
    for (int r = 0; r < rows; ++r) {
        auto [a, b] = spans[r];
        int y = y1 + r;
        if (Brush.Style == TBrushStyle::Solid) p.fillRect(QRect(a, y, b - a + 1, 1), brush);
        if (Pen.Style == TPenStyle::Clear) continue;
        // the pen covers what the neighbouring rows leave open
        int inA = b + 1, inB = a - 1;
        if (r > 0 && r + 1 < rows) {
            inA = std::max(spans[r - 1].first, spans[r + 1].first);
            inB = std::min(spans[r - 1].second, spans[r + 1].second);
            inA = std::max(inA, a + 1), inB = std::min(inB, b - 1);
        }
        if (inA > inB) {
            p.fillRect(QRect(a, y, b - a + 1, 1), pen);
        } else {
            p.fillRect(QRect(a, y, inA - a, 1), pen);
            p.fillRect(QRect(inB + 1, y, b - inB, 1), pen);
        }
    }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (Log) Record("Polygon " + Points(points) + " " + Hex(Brush.Color));
    if (points.empty() || (!FDevice && !FPainter)) return;
    long long x1 = points[0].X, x2 = x1, y1 = points[0].Y, y2 = y1;
    std::vector<TFixPoint> figure;
    figure.reserve(points.size());
    for (const auto& pt : points) {
        x1 = std::min<long long>(x1, pt.X), x2 = std::max<long long>(x2, pt.X);
        y1 = std::min<long long>(y1, pt.Y), y2 = std::max<long long>(y2, pt.Y);
        figure.push_back({pt.X * kFixOne, pt.Y * kFixOne});
    }
    if (Outside(x1, y1, x2, y2)) return;
    if (FVector) {
        QPainterPath path;
        path.moveTo(Centre(points[0]));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(Centre(points[i]));
        path.closeSubpath();
        PaintOutline(path);
        return;
    }
    TRasterizer raster(FWidth, FHeight);
    raster.AddFigure(figure);
    PaintFigures(raster);
}

void TCanvas::PaintOutline(const QPainterPath& path) {
    QPainter& p = Painter();
    if (Pen.Style == TPenStyle::Solid) {
        QPen pen(ToQColor(Pen.Color), 1.0);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(Brush.Style == TBrushStyle::Solid ? QBrush(ToQColor(Brush.Color))
                                                 : QBrush(Qt::NoBrush));
    FTextPenSet = false;
    QPainterPath filled = path;
    filled.setFillRule(Qt::OddEvenFill);
    p.drawPath(filled);
}

void TCanvas::PaintFigures(const TRasterizer& raster) {
    QPainter& p = Painter();
    bool brush = Brush.Style == TBrushStyle::Solid, pen = Pen.Style == TPenStyle::Solid;
    auto paint = [&p](const std::vector<TSpan>& spans, TColor c) {
        QColor color = ToQColor(c);
        for (const TSpan& s : spans)
            p.fillRect(QRect(s.X1, s.Y, s.X2 - s.X1 + 1, 1), color);
    };
    if (brush && pen && Brush.Color == Pen.Color) {
        paint(raster.Fill(true), Pen.Color);
        return;
    }
    if (brush) paint(raster.Fill(false), Brush.Color);
    if (pen) paint(raster.Outline(), Pen.Color);
}

void TCanvas::MoveTo(int x, int y) {
    FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    if (Log)
        Record("LineTo " + std::to_string(FPenPos.X) + "," + std::to_string(FPenPos.Y) + " " +
               std::to_string(x) + "," + std::to_string(y) + " " + Hex(Pen.Color));
    TPoint from = FPenPos;
    FPenPos = {x, y};
    if (Pen.Style == TPenStyle::Clear || (from.X == x && from.Y == y)) return;
    if (Outside(std::min(from.X, x), std::min(from.Y, y), std::max(from.X, x), std::max(from.Y, y)))
        return;
    QPainter& p = Painter();
    QColor c = ToQColor(Pen.Color);
    if (from.Y == y) { // horizontal: the end column is left out
        int a = from.X < x ? from.X : x + 1, b = from.X < x ? x - 1 : from.X;
        p.fillRect(QRect(a, y, b - a + 1, 1), c);
    } else if (from.X == x) {
        int a = from.Y < y ? from.Y : y + 1, b = from.Y < y ? y - 1 : from.Y;
        p.fillRect(QRect(x, a, 1, b - a + 1), c);
    } else {
        QPen pen(c);
        pen.setWidth(FVector ? 1 : 0); // a vector file has no device pixel for a hairline
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        FTextPenSet = false;
        p.drawLine(QPointF(from.X + kCentre, from.Y + kCentre), QPointF(x + kCentre, y + kCentre));
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    if (Log)
        Record("Draw " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
    if (Outside(x, y, 0ll + x + bitmap.Width(), 0ll + y + bitmap.Height())) return;
    Painter().drawImage(QPoint(x, y), bitmap.Image());
}

void TCanvas::BeginPath() {
    if (Log) Record("BeginPath");
    FPath.clear();
    FInPath = true;
    if (FVector) FVectorPath = std::make_unique<QPainterPath>();
}

// Each call starts a figure; figures are closed when the path is filled.
void TCanvas::PolyBezier(std::span<const TPoint> points) {
    if (Log) Record("PolyBezier " + Points(points));
    if (points.empty()) return;
    if (FVector) {
        if (!FVectorPath) FVectorPath = std::make_unique<QPainterPath>();
        FVectorPath->moveTo(Centre(points[0]));
        for (std::size_t i = 1; i + 2 < points.size(); i += 3)
            FVectorPath->cubicTo(Centre(points[i]), Centre(points[i + 1]), Centre(points[i + 2]));
        FVectorPath->closeSubpath();
        return;
    }
    auto fix = [](const TPoint& p) { return TFixPoint{p.X * kFixOne, p.Y * kFixOne}; };
    std::vector<TFixPoint> figure{fix(points[0])};
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        TRasterizer::AddBezier(figure, fix(points[i]), fix(points[i + 1]), fix(points[i + 2]));
    FPath.push_back(std::move(figure));
}

void TCanvas::CloseFigure() {
    if (Log) Record("CloseFigure");
}

void TCanvas::EndPath() {
    if (Log) Record("EndPath");
    FInPath = false;
}

void TCanvas::StrokeAndFillPath() {
    if (Log) Record("StrokeAndFillPath pen=" + Hex(Pen.Color) + " brush=" + Hex(Brush.Color));
    if (FVector) {
        std::unique_ptr<QPainterPath> path = std::move(FVectorPath);
        if (path && !path->isEmpty()) PaintOutline(*path);
        return;
    }
    std::vector<std::vector<TFixPoint>> figures = std::move(FPath);
    FPath.clear();
    if (figures.empty() || (!FDevice && !FPainter)) return;
    TRasterizer raster(FWidth, FHeight);
    for (const auto& f : figures)
        raster.AddFigure(f);
    PaintFigures(raster);
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) {}

TBitmap::~TBitmap() {
    FCanvas->Flush();
}

void TBitmap::SetSize(int w, int h) {
    w = std::max(0, w), h = std::max(0, h);
    if (w == Width() && h == Height()) return;
    FCanvas->Flush();
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!FImage.isNull() && w > 0 && h > 0) {
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), FImage);
    }
    next.setDotsPerMeterX(FImage.isNull() ? 3780 : FImage.dotsPerMeterX());
    next.setDotsPerMeterY(FImage.isNull() ? 3780 : FImage.dotsPerMeterY());
    FImage = std::move(next);
    FCanvas->SetDevice(FImage.isNull() ? nullptr : &FImage);
}

void TBitmap::SetResolution(int dpiX, int dpiY) {
    FCanvas->SetResolution(dpiX, dpiY);
}

const QImage& TBitmap::Image() const {
    FCanvas->Flush();
    return FImage;
}

} // namespace surface
