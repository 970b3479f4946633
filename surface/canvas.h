#pragma once
// The drawing surface: a canvas with font, pen and brush that hands its drawing calls to a
// device (raster or vector, see device.h) and to a recorder when one is attached, and a bitmap
// that owns an image and its canvas.
#include <mathpic/surface/device.h>
#include <mathpic/surface/font.h>
#include <mathpic/surface/metrics.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

class QPainter;
class QPaintDevice;

#pragma GCC visibility push(default)
namespace mathpic::surface {

class TMathTable;
class TRealFont;
class TRecorder;
struct TAssembled;

struct TSize {
    int cx = 0;
    int cy = 0;
};

struct TTextMetrics {
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
};

enum TDeviceCap : int { dcLogPixelsX = 88, dcLogPixelsY = 90 };

class TCanvas {
  public:
    // A canvas drawing on device (through the raster device) at the given resolution. Without
    // a device it only measures.
    explicit TCanvas(QPaintDevice* device = nullptr, int dpiX = 96, int dpiY = 96);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    // The look the formula drawn here is laid out in; every node of its tree reads it here.
    TLook Look() const { return FLook; }
    void SetLook(TLook look) { FLook = look; }

    // The OpenType MATH table of the canvas font's face, or null for a face without one; its
    // design units times MathScale() are pixels at the font's size.
    const TMathTable* MathTable();
    double MathScale();
    // A MATH table value in design units as pixels at the canvas font's size.
    double MathPixels(int designUnits) { return designUnits * MathScale(); }
    // The canvas font's em in pixels.
    double Em();
    // The italic correction of a character in pixels at the canvas font's size, from its
    // face's MATH table; 0 without one, and for a character drawn from another face.
    double ItalicCorrection(char32_t ch);

    // Every drawing call is also handed to the recorder while one is attached.
    void SetRecorder(TRecorder* recorder) { FRecorder = recorder; }
    TRecorder* Recorder() const { return FRecorder; }

    // Text in code page 1251, placed by the top-left of its character cell.
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    TSize TextExtent(std::string_view text);
    void TextOut(int x, int y, std::string_view text);

    // One character.
    TSize TextExtentW(char32_t ch);
    void TextOutW(int x, int y, char32_t ch);
    // One character turned by 180 degrees about (x, y): its cell then covers the box
    // from (x - cx, y - cy) to (x, y).
    void TextOutW180(int x, int y, char32_t ch);

    // Glyphs of the realised font's own face by their index: the larger forms and the pieces
    // of a math face's growing glyphs, which have no character of their own. GlyphIndex is
    // the glyph of a character in that face, 0 when the face lacks it (no other face is
    // asked). A glyph's metrics are in pixels from its pen position, all 0 for an unknown one.
    quint32 GlyphIndex(char32_t ch);
    TGlyphMetrics GlyphIndexMetrics(quint32 glyph);
    // The glyph with its pen position at x on the baseline y.
    void GlyphOut(int x, int y, quint32 glyph);
    // The pieces of an assembly of the canvas face's MATH table (in design units, as
    // TMathTable::Assemble places them): a vertical one stacked upward from the bottom row
    // edge y, each piece's ink bottom at its offset and its pen at x; a horizontal one
    // rightward from the pen position x on the baseline y.
    void AssemblyOut(int x, int y, const TAssembled& assembly, bool vertical);

    // Rectangle and Ellipse take a box whose right and bottom edges are exclusive.
    void Rectangle(int x1, int y1, int x2, int y2);
    void FillRect(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Polygon(std::span<const TPoint> points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y); // the end point itself is not drawn
    void Draw(int x, int y, const class TBitmap& bitmap);

    // Paths: figures of poly-Bezier curves, filled with the alternate rule.
    void BeginPath();
    void PolyBezier(std::span<const TPoint> points);
    void CloseFigure();
    void EndPath();
    void StrokeAndFillPath();

    // The pixels the drawing calls of paint would touch, drawn nowhere: the device and the
    // recorder are set aside while paint runs, and the font, pen, brush, text colour,
    // background mode and pen position are given back afterwards, however paint ends.
    TInkBox MeasureInk(const std::function<void()>& paint);

    // Device queries.
    int GetDeviceCaps(int index) const;
    void SetResolution(int dpiX, int dpiY);
    TTextMetrics GetTextMetrics();
    // Succeeds for codes 0..255, read as the code page 1251 character of that byte.
    bool GetCharABCWidths(unsigned code, TABC& abc);
    bool GetGlyphMetrics(char32_t ch, TGlyphMetrics& metrics);
    void SetBkMode(int mode) { FBkMode = mode; }
    int BkMode() const { return FBkMode; }
    void SetTextColor(TColor color) { FTextColor = color; }
    TColor TextColor() const { return FTextColor; }

    // The first character measured or drawn since the last ClearMissing that no installed face
    // has (none drawn, no advance), or 0. Control characters, which have no glyph to draw, do
    // not count.
    char32_t MissingCharacter() const { return FMissing; }
    void ClearMissing() { FMissing = 0; }

    // The realised canvas font, on the calling thread. Fonts need a QGuiApplication: without
    // one this, and every call that measures or draws text, throws std::logic_error.
    const TRealFont& RealFont();

    // Finishes pending painting so the device can be read or resized.
    void Flush();
    void SetDevice(QPaintDevice* device);
    // Paint through a painter owned by the caller, in vector form (the vector device).
    void SetPainter(QPainter* painter, int width, int height);
    bool IsVector() const { return FVector; }
    // Limits drawing to [0, width) x [0, height) within the device bounds; ClearClip lifts the
    // limit. A painter of the caller's (SetPainter) keeps its own clip: the canvas leaves out
    // what lies wholly beyond the limit and cuts rectangles to a pixel beyond it; the rest
    // is the caller's to clip.
    void SetClip(int width, int height);
    void ClearClip();

  private:
    TDrawState State() const { return {Font, Pen, Brush, FTextColor, FBkMode}; }
    // Hands one drawing call to the recorder and the device.
    template <class TCall> void Send(TCall&& call);
    void Attach(std::unique_ptr<TDevice> device);
    void FontChanged();

    std::unique_ptr<TDevice> FDevice;
    TRecorder* FRecorder = nullptr;
    int FClipWidth = -1; // no clip while negative
    int FClipHeight = -1;
    int FDpiX = 96;
    int FDpiY = 96;
    // Notes a character no face has.
    void CheckGlyph(const TRealFont& font, char32_t ch);

    const TRealFont* FReal = nullptr;
    char32_t FMissing = 0;
    std::uint64_t FRealCache = 0; // the thread's realisations FReal belongs to
    TColor FTextColor = clBlack;
    int FBkMode = bkOpaque;
    TPoint FPenPos;
    bool FVector = false; // painting through a caller's painter
    TLook FLook = TLook::Classic;
};

class TBitmap {
  public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // Resizing keeps the drawn top-left part; new area is white.
    void SetSize(int w, int h);
    void SetResolution(int dpiX, int dpiY);

    TCanvas& Canvas() { return *FCanvas; }
    const QImage& Image() const;

  private:
    void RecordResolution();

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

} // namespace mathpic::surface
#pragma GCC visibility pop
