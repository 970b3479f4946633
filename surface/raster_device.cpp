#include "raster_device.h"

#include "realfont.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace surface {

TRasterDevice::TRasterDevice(QPaintDevice* device)
    : TPainterDevice(device->width(), device->height()), FDevice(device) {}

TRasterDevice::~TRasterDevice() {
    Flush();
}

void TRasterDevice::Flush() {
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
}

QPainter& TRasterDevice::Painter() {
    if (FPainter) return *FPainter;
    FPainter = std::make_unique<QPainter>(FDevice);
    // text and lines are cut by the painter; every other shape keeps to the bounds itself
    if (FWidth < FDeviceWidth || FHeight < FDeviceHeight)
        FPainter->setClipRect(QRect(0, 0, FWidth, FHeight));
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    ForgetTextPen();
    return *FPainter;
}

void TRasterDevice::Glyphs(QPainter& p, int x, int y, std::u16string_view chars, bool rotated,
                           long long left, const TRealFont& f, TColor color) {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(chars.size()));
    positions.reserve(qsizetype(chars.size()));
    int cell = f.CellHeight();
    long long pen = 0;
    for (char16_t ch : chars) {
        int advance = f.Advance(ch);
        // glyphs wholly left or right of the device are left out of long runs
        bool visible = left + pen + advance + cell >= 0 && left + pen - cell < FWidth;
        if (f.HasGlyph(ch) && (visible || rotated)) {
            glyphs.push_back(f.Glyph(ch));
            positions.push_back(QPointF(pen, f.Ascent()));
        }
        pen += advance;
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(f.Raw());
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    TextPen(p, color);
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

// Rows of the ellipse inscribed in the box: the pixels whose centres lie inside it, with the
// pen on each row's end pixels and on the pixels that the rows above or below do not cover.
void TRasterDevice::Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (x2 <= x1 || y2 <= y1 || Outside(x1, y1, x2, y2)) return;
    if (0ll + y2 - y1 > 4 * 4096 || 0ll + x2 - x1 > 4 * 4096) return; // never drawn this large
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
    QColor brush = ToQColor(state.Brush.Color), pen = ToQColor(state.Pen.Color);
    for (int r = 0; r < rows; ++r) {
        auto [a, b] = spans[r];
        int y = y1 + r;
        if (state.Brush.Style == TBrushStyle::Solid) p.fillRect(QRect(a, y, b - a + 1, 1), brush);
        if (state.Pen.Style == TPenStyle::Clear) continue;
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

void TRasterDevice::Polygon(std::span<const TPoint> points, const TDrawState& state) {
    if (points.empty()) return;
    long long x1 = points[0].X, x2 = x1, y1 = points[0].Y, y2 = y1;
    std::vector<TFixPoint> figure;
    figure.reserve(points.size());
    for (const auto& pt : points) {
        x1 = std::min<long long>(x1, pt.X), x2 = std::max<long long>(x2, pt.X);
        y1 = std::min<long long>(y1, pt.Y), y2 = std::max<long long>(y2, pt.Y);
        figure.push_back({pt.X * kFixOne, pt.Y * kFixOne});
    }
    if (Outside(x1, y1, x2, y2)) return;
    TRasterizer raster(FWidth, FHeight);
    raster.AddFigure(figure);
    PaintFigures(raster, state);
}

void TRasterDevice::PaintFigures(const TRasterizer& raster, const TDrawState& state) {
    QPainter& p = Painter();
    bool brush = state.Brush.Style == TBrushStyle::Solid;
    bool pen = state.Pen.Style == TPenStyle::Solid;
    auto paint = [&p](const std::vector<TSpan>& spans, TColor c) {
        QColor color = ToQColor(c);
        for (const TSpan& s : spans)
            p.fillRect(QRect(s.X1, s.Y, s.X2 - s.X1 + 1, 1), color);
    };
    if (brush && pen && state.Brush.Color == state.Pen.Color) {
        paint(raster.Fill(true), state.Pen.Color);
        return;
    }
    if (brush) paint(raster.Fill(false), state.Brush.Color);
    if (pen) paint(raster.Outline(), state.Pen.Color);
}

void TRasterDevice::BeginPath() {
    FPath.clear();
}

void TRasterDevice::PolyBezier(std::span<const TPoint> points) {
    if (points.empty()) return;
    auto fix = [](const TPoint& p) { return TFixPoint{p.X * kFixOne, p.Y * kFixOne}; };
    std::vector<TFixPoint> figure{fix(points[0])};
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        TRasterizer::AddBezier(figure, fix(points[i]), fix(points[i + 1]), fix(points[i + 2]));
    FPath.push_back(std::move(figure));
}

void TRasterDevice::StrokeAndFillPath(const TDrawState& state) {
    std::vector<std::vector<TFixPoint>> figures = std::move(FPath);
    FPath.clear();
    if (figures.empty()) return;
    TRasterizer raster(FWidth, FHeight);
    for (const auto& f : figures)
        raster.AddFigure(f);
    PaintFigures(raster, state);
}

} // namespace surface
