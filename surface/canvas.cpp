/*
 * Turns drawing calls in whole pixels into calls on an output device, and answers text
 * measurements from the realised font. A drawing call goes through one sender, to the recorder
 * first and then to the device, with the drawing state handed along, so either may be absent and
 * measuring needs neither. A device may hold work back, so it is flushed before it is replaced and
 * before a bitmap's pixels are read or moved. A bitmap owns its image together with a canvas that
 * paints on it, and the two are re-joined at each change of size.
 */
#include "canvas.h"

#include "codec.h"
#include "ink_device.h"
#include "math_table.h"
#include "raster_device.h"
#include "realfont.h"
#include "recorder.h"
#include "vector_device.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

namespace mathpic::surface {

TCanvas::TCanvas(QPaintDevice* device, int dpiX, int dpiY) : FDpiX(dpiX), FDpiY(dpiY) {
    // The handler holds this, so the canvas has to stay at one address for as long as its font can
    // change.
    Font.OnChange = [this] { FontChanged(); };
    FTextColor = Font.Color();
    SetDevice(device);
}

TCanvas::~TCanvas() {
    Flush();
}

// The call may run twice, once for the recorder and once for the device, so it must not use up
// what it captured. With neither attached it does nothing.
template <class TCall> void TCanvas::Send(TCall&& call) {
    if (FRecorder) call(static_cast<TDevice&>(*FRecorder));
    if (FDevice) call(*FDevice);
}

// The old device is flushed before the assignment destroys it. The new one knows nothing of the
// canvas's clip and is told it here, -1 by -1 standing for no clip.
void TCanvas::Attach(std::unique_ptr<TDevice> device) {
    Flush();
    FDevice = std::move(device);
    if (FDevice) FDevice->SetClip(FClipWidth, FClipHeight);
}

namespace {

// Sets a canvas's device, recorder and drawing state aside for a measuring pass and gives
// them back when the pass ends.
struct TSetAside {
    TCanvas& Canvas;
    std::unique_ptr<TDevice>& Slot;
    std::unique_ptr<TDevice> Device;
    TRecorder* Recorder;
    TFont Font;
    TPen Pen;
    TBrush Brush;
    TColor TextColor;
    int BkMode;
    TPoint PenPos;
    TPoint& PenSlot;

    TSetAside(TCanvas& canvas, std::unique_ptr<TDevice>& slot, TPoint& penPos)
        : Canvas(canvas), Slot(slot), Device(std::move(slot)), Recorder(canvas.Recorder()),
          Font(canvas.Font), Pen(canvas.Pen), Brush(canvas.Brush), TextColor(canvas.TextColor()),
          BkMode(canvas.BkMode()), PenPos(penPos), PenSlot(penPos) {
        Canvas.SetRecorder(nullptr);
    }
    // Runs also when the painting throws. The order matters: a font change resets the text colour
    // through FontChanged, so the saved text colour goes back after the font.
    ~TSetAside() {
        Slot = std::move(Device);
        Canvas.SetRecorder(Recorder);
        Canvas.Font.Assign(Font);
        Canvas.Pen = Pen;
        Canvas.Brush = Brush;
        Canvas.SetTextColor(TextColor);
        Canvas.SetBkMode(BkMode);
        PenSlot = PenPos;
    }
    TSetAside(const TSetAside&) = delete;
    TSetAside& operator=(const TSetAside&) = delete;
};

} // namespace

// Runs paint against a device that only gathers ink, with the recorder off so that nothing of the
// pass is recorded. The paint function must not change the canvas's device, since the result is
// read from the one put in here. A missing character met during the pass stays noted afterwards.
TInkBox TCanvas::MeasureInk(const std::function<void()>& paint) {
    Flush();
    TSetAside aside(*this, FDevice, FPenPos);
    auto ink = std::make_unique<TInkDevice>();
    TInkDevice& gathered = *ink;
    // Assigned directly rather than through Attach, so the canvas's clip is not passed on to the
    // measuring device.
    FDevice = std::move(ink);
    paint();
    // The box is copied out before aside is destroyed, which puts the old device back and deletes
    // this one.
    return gathered.Ink;
}

void TCanvas::SetDevice(QPaintDevice* device) {
    FVector = false;
    Attach(device ? std::make_unique<TRasterDevice>(device) : nullptr);
}

void TCanvas::SetPainter(QPainter* painter, int width, int height) {
    FVector = painter != nullptr;
    Attach(painter ? std::make_unique<TVectorDevice>(painter, width, height) : nullptr);
}

void TCanvas::SetClip(int width, int height) {
    // Negative sizes become 0, an empty clip, because -1 is kept for no clip at all.
    FClipWidth = std::max(0, width);
    FClipHeight = std::max(0, height);
    if (FDevice) FDevice->SetClip(FClipWidth, FClipHeight);
}

void TCanvas::ClearClip() {
    FClipWidth = FClipHeight = -1;
    if (FDevice) FDevice->SetClip(FClipWidth, FClipHeight);
}

void TCanvas::Flush() {
    if (FDevice) FDevice->Flush();
}

// A text colour set apart from the font lasts until the next font change. The realisation is only
// dropped here and is looked up again on next use.
void TCanvas::FontChanged() {
    FTextColor = Font.Color();
    FReal = nullptr;
}

// The realisation is kept while the font stays; a canvas handed to another thread takes that
// thread's.
const TRealFont& TCanvas::RealFont() {
    std::uint64_t cache = TRealFont::ThreadCache();
    if (!FReal || FRealCache != cache) {
        FReal = &TRealFont::Get(Font);
        FRealCache = cache;
    }
    return *FReal;
}

const TMathTable* TCanvas::MathTable() {
    return RealFont().MathTable();
}

// Pixels per design unit of the font: an em of 40 pixels over 1000 units gives 0.04, so 250 units
// are 10 pixels. Without a math table it is 0.
double TCanvas::MathScale() {
    const TRealFont& f = RealFont();
    const TMathTable* table = f.MathTable();
    return table && table->UnitsPerEm() > 0 ? f.Em() / table->UnitsPerEm() : 0;
}

double TCanvas::Em() {
    return RealFont().Em();
}

double TCanvas::ItalicCorrection(char32_t ch) {
    const TRealFont& f = RealFont();
    const TMathTable* table = f.MathTable();
    // The table goes by this font's own glyph numbers, so a character drawn from another face has
    // no correction here.
    if (!table || !f.OwnGlyph(ch)) return 0;
    return table->ItalicCorrection(f.Glyph(ch)).value_or(0) * MathScale();
}

// Keeps the first missing character only, and passes over control characters (below 0x20, and 0x7F
// to 0x9F). The measuring calls come here but the drawing calls do not, so text drawn without
// being measured is not checked.
void TCanvas::CheckGlyph(const TRealFont& font, char32_t ch) {
    if (FMissing || ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || font.HasGlyph(ch)) return;
    FMissing = ch;
}

int TCanvas::GetDeviceCaps(int index) const {
    if (index == dcLogPixelsX) return FDpiX;
    if (index == dcLogPixelsY) return FDpiY;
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
    char32_t ch = Cp1251ToUnicode(static_cast<unsigned char>(code));
    CheckGlyph(f, ch);
    if (!f.HasGlyph(ch)) return false;
    const TGlyphMetrics& m = f.Metrics(ch);
    abc.A = m.OriginX;
    abc.B = m.BlackBoxX;
    // A, B and C add up to the advance: an origin of 1, a box of 8 and an advance of 10 leave C =
    // 1. Ink reaching past the advance makes C negative, as a box of 11 gives -2.
    abc.C = m.CellIncX - m.OriginX - m.BlackBoxX;
    return true;
}

bool TCanvas::GetGlyphMetrics(char32_t ch, TGlyphMetrics& metrics) {
    const TRealFont& f = RealFont();
    CheckGlyph(f, ch);
    if (!f.HasGlyph(ch)) return false;
    metrics = f.Metrics(ch);
    return true;
}

// The sum of the single advances, without kerning. A character with no glyph is noted as missing
// and still adds its advance.
int TCanvas::TextWidth(std::string_view text) {
    const TRealFont& f = RealFont();
    int w = 0;
    for (unsigned char b : text) {
        char32_t ch = Cp1251ToUnicode(b);
        CheckGlyph(f, ch);
        w += f.Advance(ch);
    }
    return w;
}

int TCanvas::TextHeight(std::string_view) {
    return RealFont().CellHeight();
}

TSize TCanvas::TextExtent(std::string_view text) {
    return {TextWidth(text), TextHeight(text)};
}

TSize TCanvas::TextExtentW(char32_t ch) {
    const TRealFont& f = RealFont();
    CheckGlyph(f, ch);
    return {f.Advance(ch), f.CellHeight()};
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    for (unsigned char b : text)
        chars.push_back(Cp1251ToUnicode(b));
    const TRealFont& f = RealFont();
    Send([&](TDevice& d) { d.Text(x, y, chars, TTextForm::Narrow, f, State()); });
}

void TCanvas::TextOutW(int x, int y, char32_t ch) {
    const TRealFont& f = RealFont();
    // The text is a view of the parameter, valid only during the call, so a device that draws
    // later has to copy it.
    Send([&](TDevice& d) { d.Text(x, y, {&ch, 1}, TTextForm::Wide, f, State()); });
}

void TCanvas::TextOutW180(int x, int y, char32_t ch) {
    const TRealFont& f = RealFont();
    Send([&](TDevice& d) { d.Text(x, y, {&ch, 1}, TTextForm::Turned, f, State()); });
}

// Glyph 0 is the font's missing-glyph slot, so 0 serves as the answer for none.
quint32 TCanvas::GlyphIndex(char32_t ch) {
    const TRealFont& f = RealFont();
    return f.OwnGlyph(ch) ? f.Glyph(ch) : 0;
}

TGlyphMetrics TCanvas::GlyphIndexMetrics(quint32 glyph) {
    return RealFont().GlyphIndexMetrics(glyph);
}

void TCanvas::GlyphOut(int x, int y, quint32 glyph) {
    const TRealFont& f = RealFont();
    Send([&](TDevice& d) { d.Glyph(x, y, glyph, f, State()); });
}

void TCanvas::AssemblyOut(int x, int y, const TAssembled& assembly, bool vertical) {
    const TRealFont& f = RealFont();
    const double scale = MathScale();
    for (const TPlacedPart& part : assembly.Parts) {
        // Each piece is placed from its own offset and rounded once, so rounding errors do not add
        // up along a long assembly.
        double along = part.Offset * scale;
        if (vertical) {
            // the piece's ink bottom, below its baseline, sits at its offset above y
            double bottom = f.Raw().boundingRect(part.Glyph).bottom();
            // With y = 100, an offset of 20 pixels and ink reaching 5 below the baseline, the
            // baseline goes to 75 and the ink ends at 80, which is 20 above y.
            GlyphOut(x, int(std::lround(y - along - bottom)), part.Glyph);
        } else {
            GlyphOut(int(std::lround(x + along)), y, part.Glyph);
        }
    }
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    Send([&](TDevice& d) { d.FillRect(x1, y1, x2, y2, State()); });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Send([&](TDevice& d) { d.Rectangle(x1, y1, x2, y2, State()); });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Send([&](TDevice& d) { d.Ellipse(x1, y1, x2, y2, State()); });
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    Send([&](TDevice& d) { d.Polygon(points, State()); });
}

void TCanvas::MoveTo(int x, int y) {
    FPenPos = {x, y};
}

// Both ends are sent with the line, so devices need not follow MoveTo, which sends nothing.
void TCanvas::LineTo(int x, int y) {
    TPoint from = FPenPos;
    FPenPos = {x, y};
    Send([&](TDevice& d) { d.Line(from, {x, y}, State()); });
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    Send([&](TDevice& d) { d.Image(x, y, image); });
}

void TCanvas::BeginPath() {
    Send([](TDevice& d) { d.BeginPath(); });
}

void TCanvas::PolyBezier(std::span<const TPoint> points) {
    Send([&](TDevice& d) { d.PolyBezier(points); });
}

void TCanvas::CloseFigure() {
    Send([](TDevice& d) { d.CloseFigure(); });
}

void TCanvas::EndPath() {
    Send([](TDevice& d) { d.EndPath(); });
}

void TCanvas::StrokeAndFillPath() {
    // The path calls before this carry no state: the pen and brush in force now are the ones that
    // draw the whole path.
    Send([&](TDevice& d) { d.StrokeAndFillPath(State()); });
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) {}

// Flushed while the image is still alive, since the canvas's device paints on it.
TBitmap::~TBitmap() {
    FCanvas->Flush();
}

// Keeps the old picture at the top left and fills new area with white: 10 by 10 made 20 by 5 keeps
// the upper five rows and gains ten white columns. A zero side gives a null image and leaves the
// canvas without a device.
void TBitmap::SetSize(int w, int h) {
    w = std::max(0, w), h = std::max(0, h);
    if (w == Width() && h == Height()) return;
    // Pending drawing has to reach the old image before it is copied.
    FCanvas->Flush();
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!FImage.isNull() && w > 0 && h > 0) {
        // The painter lives in this block so that it has finished with next before next is moved.
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), FImage);
    }
    FImage = std::move(next);
    RecordResolution();
    FCanvas->SetDevice(FImage.isNull() ? nullptr : &FImage);
}

void TBitmap::SetResolution(int dpiX, int dpiY) {
    FCanvas->SetResolution(dpiX, dpiY);
    FCanvas->Flush();
    RecordResolution();
}

// The image carries the resolution it is drawn at, so a file made of it keeps its physical size.
void TBitmap::RecordResolution() {
    if (FImage.isNull()) return;
    // Dots per inch over 0.0254 metres, rounded: 96 dpi becomes 3780 dots per metre.
    FImage.setDotsPerMeterX(int(std::lround(FCanvas->GetDeviceCaps(dcLogPixelsX) / 0.0254)));
    FImage.setDotsPerMeterY(int(std::lround(FCanvas->GetDeviceCaps(dcLogPixelsY) / 0.0254)));
}

// Flushes first, so the pixels include all drawing up to this call. The reference is to the live
// image, which later drawing or resizing changes.
const QImage& TBitmap::Image() const {
    FCanvas->Flush();
    return FImage;
}

} // namespace mathpic::surface
