#include "raster_device.h"

#include "realfont.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mathpic::surface {

namespace {

// Qt's blending of premultiplied pixels: x * a / 255 per channel, rounded as Qt rounds it.
quint32 ByteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

quint32 Opaque(TColor c) {
    return 0xff000000u | (quint32(RedOf(c)) << 16) | (quint32(GreenOf(c)) << 8) |
           quint32(BlueOf(c));
}

} // namespace

TRasterDevice::TRasterDevice(QPaintDevice* device)
    : TPainterDevice(device->width(), device->height()), FDevice(device) {
    if (device->devType() == QInternal::Image) {
        // an image with a device pixel ratio is scaled by the painter, so it keeps to it
        auto* image = static_cast<QImage*>(device);
        if ((image->format() == QImage::Format_RGB32 ||
             image->format() == QImage::Format_ARGB32_Premultiplied) &&
            image->devicePixelRatio() == 1)
            FImage = image;
    }
}

TRasterDevice::~TRasterDevice() {
    Flush();
}

void TRasterDevice::Flush() {
    FBits = nullptr;
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
}

quint32* TRasterDevice::Pixels() {
    if (!FImage) return nullptr;
    if (!FBits) {
        // taken when drawing starts, so a shared image is copied first; whoever reads the
        // image flushes before (as TBitmap::Image does), so no copy shares these pixels
        FBits = FImage->bits();
        FStride = FImage->bytesPerLine();
    }
    return reinterpret_cast<quint32*>(FBits);
}

void TRasterDevice::FillBox(int x, int y, int w, int h, TColor color) {
    if (!IsOpaque(color)) {
        // blended by the painter; nothing of a transparent colour is seen
        if (color != clTransparent) TPainterDevice::FillBox(x, y, w, h, color);
        return;
    }
    if (!Pixels()) {
        TPainterDevice::FillBox(x, y, w, h, color);
        return;
    }
    int x1 = std::max(x, 0), y1 = std::max(y, 0);
    int x2 = int(std::min<long long>(0ll + x + w, FWidth));
    int y2 = int(std::min<long long>(0ll + y + h, FHeight));
    quint32 pixel = Opaque(color);
    for (int row = y1; row < y2; ++row) {
        auto* line = reinterpret_cast<quint32*>(FBits + row * FStride);
        std::fill(line + x1, line + std::max(x1, x2), pixel);
    }
}

void TRasterDevice::BlendCoverage(const TRealFont::TCoverage& ink, int x, int y, quint32 color) {
    int left = x + ink.Left, top = y + ink.Top;
    int c1 = std::max(0, -left), c2 = std::min(ink.Width, FWidth - left);
    int r1 = std::max(0, -top), r2 = std::min(ink.Height, FHeight - top);
    for (int r = r1; r < r2; ++r) {
        auto* line = reinterpret_cast<quint32*>(FBits + (top + r) * FStride) + left;
        const unsigned char* alpha = ink.Alpha.data() + std::size_t(r) * std::size_t(ink.Width);
        int c = c1;
#ifdef __SSE2__
        // four pixels at a time, channel by channel: the same sums as the pixel loop below,
        // which leave a pixel of coverage 0 as it is and set the colour at 255
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
        auto mul = [&](__m128i v, __m128i a) {
            __m128i t = _mm_mullo_epi16(v, a);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        for (; c + 4 <= c2; c += 4) {
            std::uint32_t four;
            std::memcpy(&four, alpha + c, 4);
            if (four == 0) continue;
            __m128i a = _mm_cvtsi32_si128(int(four));
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a); // each coverage on its pixel's four channels
            __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + c));
            __m128i low = _mm_add_epi16(mul(source, aLow),
                                        mul(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLow)));
            __m128i high = _mm_add_epi16(
                mul(source, aHigh), mul(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHigh)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + c), _mm_packus_epi16(low, high));
        }
#endif
        for (; c < c2; ++c) {
            quint32 a = alpha[c];
            if (a == 0) continue;
            if (a == 255) {
                line[c] = color;
            } else {
                quint32 s = ByteMul(color, a);
                line[c] = s + ByteMul(line[c], qAlpha(~s));
            }
        }
    }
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

void TRasterDevice::Glyphs(int x, int y, std::u32string_view chars, bool rotated, long long left,
                           const TRealFont& f, TColor color) {
    if (color == clTransparent) return;
    bool direct = !rotated && IsOpaque(color) && Pixels();
    if (direct) {
        quint32 pixel = Opaque(color);
        long long pen = 0;
        bool rest = false; // glyphs the coverage cache does not hold
        for (char32_t ch : chars) {
            int advance = f.Advance(ch);
            if (f.HasGlyph(ch) && left + pen + advance + f.CellHeight() >= 0 &&
                left + pen - f.CellHeight() < FWidth) {
                if (const TRealFont::TCoverage* ink = f.Coverage(ch))
                    BlendCoverage(*ink, int(x + pen), y + f.Ascent(), pixel);
                else
                    rest = true;
            }
            pen += advance;
        }
        if (!rest) return;
    }
    // one glyph run per face: a character the font lacks is drawn from the face it falls back to
    struct TFaceRun {
        const QRawFont* Face;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    std::vector<TFaceRun> runs;
    int cell = f.CellHeight();
    long long pen = 0;
    for (char32_t ch : chars) {
        int advance = f.Advance(ch);
        // glyphs wholly left or right of the device are left out of long runs
        bool visible = left + pen + advance + cell >= 0 && left + pen - cell < FWidth;
        if (f.HasGlyph(ch) && (visible || rotated) && !(direct && f.Coverage(ch))) {
            const QRawFont* face = &f.Face(ch);
            auto run = std::find_if(runs.begin(), runs.end(),
                                    [&](const TFaceRun& r) { return r.Face == face; });
            if (run == runs.end()) run = runs.insert(runs.end(), TFaceRun{face, {}, {}});
            run->Glyphs.push_back(f.Glyph(ch));
            run->Positions.push_back(QPointF(pen, f.Ascent()));
        }
        pen += advance;
    }
    if (runs.empty()) return;
    QPainter& p = Painter();
    TextPen(p, color);
    for (const TFaceRun& r : runs) {
        QGlyphRun run;
        run.setRawFont(*r.Face);
        run.setGlyphIndexes(r.Glyphs);
        run.setPositions(r.Positions);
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
}

// Blended from the kept coverage as characters are, so a glyph by its index has the pixels of
// the same glyph drawn as a character.
void TRasterDevice::Glyph(int x, int y, quint32 glyph, const TRealFont& f,
                          const TDrawState& state) {
    if (IsOpaque(state.TextColor) && Pixels()) {
        if (const TRealFont::TCoverage* ink = f.GlyphIndexCoverage(glyph)) {
            BlendCoverage(*ink, x, y, Opaque(state.TextColor));
            return;
        }
    }
    TPainterDevice::Glyph(x, y, glyph, f, state);
}

// Rows of the ellipse inscribed in the box: the pixels whose centres lie inside it, with the
// pen on each row's end pixels and on the pixels that the rows above or below do not cover.
void TRasterDevice::Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) {
    if (EllipseUnseen(x1, y1, x2, y2)) return;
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
    TColor brush = state.Brush.Color, pen = state.Pen.Color;
    for (int r = 0; r < rows; ++r) {
        auto [a, b] = spans[r];
        int y = y1 + r;
        if (state.Brush.Style == TBrushStyle::Solid) FillBox(a, y, b - a + 1, 1, brush);
        if (state.Pen.Style == TPenStyle::Clear) continue;
        if (state.Brush.Style == TBrushStyle::Solid && brush == pen) continue; // painted already
        // the pen covers what the neighbouring rows leave open
        int inA = b + 1, inB = a - 1;
        if (r > 0 && r + 1 < rows) {
            inA = std::max(spans[r - 1].first, spans[r + 1].first);
            inB = std::min(spans[r - 1].second, spans[r + 1].second);
            inA = std::max(inA, a + 1), inB = std::min(inB, b - 1);
        }
        if (inA > inB) {
            FillBox(a, y, b - a + 1, 1, pen);
        } else {
            FillBox(a, y, inA - a, 1, pen);
            FillBox(inB + 1, y, b - inB, 1, pen);
        }
    }
}

void TRasterDevice::Polygon(std::span<const TPoint> points, const TDrawState& state) {
    if (PolygonUnseen(points)) return;
    std::vector<TFixPoint> figure;
    figure.reserve(points.size());
    for (const auto& pt : points)
        figure.push_back({pt.X * kFixOne, pt.Y * kFixOne});
    TRasterizer raster(FWidth, FHeight);
    raster.AddFigure(figure);
    PaintFigures(raster, state);
}

void TRasterDevice::PaintFigures(const TRasterizer& raster, const TDrawState& state) {
    bool brush = state.Brush.Style == TBrushStyle::Solid;
    bool pen = state.Pen.Style == TPenStyle::Solid;
    auto paint = [this](const std::vector<TSpan>& spans, TColor c) {
        for (const TSpan& s : spans)
            FillBox(s.X1, s.Y, s.X2 - s.X1 + 1, 1, c);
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

} // namespace mathpic::surface