/*
 * Turns drawing calls into text instead of pixels, in two layers. The overrides pick the colours,
 * height and style they need out of the drawing state and hand them to the static Line functions,
 * which build the text from the small helpers at the top and touch no state. The result is
 * appended to Lines, so the order of the lines is the order of the calls, and nothing here clears
 * it. A format changed in a Line function changes for recorded and expected lines alike, but not
 * for lines spelled out by hand.
 */
#include "recorder.h"

#include "surface/codec.h"

#include <QImage>
#include <cstdio>

namespace mathpic::surface {
namespace {

// Alpha is written only when the colour is not opaque: opaque red gives "#ff0000", and the same
// red at alpha 128 gives "#ff000080". The longer form needs 10 bytes with its terminator, which
// buf holds.
std::string Hex(TColor c) {
    char buf[12];
    if (IsOpaque(c))
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c),
                      AlphaOf(c));
    return buf;
}

std::string Box(const char* call, int x1, int y1, int x2, int y2) {
    return std::string(call) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
           std::to_string(x2) + " " + std::to_string(y2);
}

// The blank goes before every point but the first, so (1,2) and (3,4) give "1,2 3,4" with none at
// the end; no points give an empty string.
std::string Points(std::span<const TPoint> pts) {
    std::string s;
    for (const auto& p : pts) {
        if (!s.empty()) s += ' ';
        s += std::to_string(p.X) + "," + std::to_string(p.Y);
    }
    return s;
}

std::string At(const char* call, int x, int y) {
    return std::string(call) + " " + std::to_string(x) + " " + std::to_string(y);
}

// Starts with its own blank, so callers append it straight after the position; upright text adds
// nothing after the height.
std::string FontOf(int height, bool italic) {
    return " h=" + std::to_string(height) + (italic ? " italic" : "");
}

// Characters as UTF-8.
std::string Utf8(std::u32string_view chars) {
    std::string s;
    for (char32_t ch : chars)
        AppendUtf8(s, ch);
    return s;
}

} // namespace

std::string TRecorder::TextOutLine(int x, int y, int height, bool italic, TColor color,
                                   std::string_view utf8) {
    return At("TextOut", x, y) + FontOf(height, italic) + " " + Hex(color) + " \"" +
           std::string(utf8) + "\"";
}

// The number after "U+" is decimal, not hexadecimal: the character 0x2211 is written "U+8721".
std::string TRecorder::TextOutWLine(int x, int y, int height, bool italic, TColor color,
                                    char32_t ch) {
    return At("TextOutW", x, y) + FontOf(height, italic) + " " + Hex(color) + " U+" +
           std::to_string(unsigned(ch));
}

// Carries no height or italic mark, so turned characters that differ only in font give the same
// line.
std::string TRecorder::TextOutW180Line(int x, int y, TColor color, char32_t ch) {
    return At("TextOutW180", x, y) + " " + Hex(color) + " U+" + std::to_string(unsigned(ch));
}

std::string TRecorder::GlyphOutLine(int x, int y, int height, TColor color, quint32 glyph) {
    return At("GlyphOut", x, y) + FontOf(height, false) + " " + Hex(color) +
           " glyph=" + std::to_string(glyph);
}

std::string TRecorder::FillRectLine(int x1, int y1, int x2, int y2, TColor brush) {
    return Box("FillRect", x1, y1, x2, y2) + " " + Hex(brush);
}

std::string TRecorder::RectangleLine(int x1, int y1, int x2, int y2, TColor pen, TColor brush) {
    return Box("Rectangle", x1, y1, x2, y2) + " pen=" + Hex(pen) + " brush=" + Hex(brush);
}

std::string TRecorder::EllipseLine(int x1, int y1, int x2, int y2, TColor pen,
                                   std::optional<TColor> brush) {
    return Box("Ellipse", x1, y1, x2, y2) + " pen=" + Hex(pen) +
           " brush=" + (brush ? Hex(*brush) : std::string("clear"));
}

std::string TRecorder::PolygonLine(std::span<const TPoint> points, TColor brush) {
    return "Polygon " + Points(points) + " " + Hex(brush);
}

std::string TRecorder::LineToLine(TPoint from, TPoint to, TColor pen) {
    TPoint both[] = {from, to};
    return "LineTo " + Points(both) + " " + Hex(pen);
}

std::string TRecorder::DrawLine(int x, int y, int width, int height) {
    return At("Draw", x, y) + " " + std::to_string(width) + "x" + std::to_string(height);
}

// Has no colours, since the path is coloured only by the later StrokeAndFillPath line.
std::string TRecorder::PolyBezierLine(std::span<const TPoint> points) {
    return "PolyBezier " + Points(points);
}

std::string TRecorder::StrokeAndFillPathLine(TColor pen, TColor brush) {
    return "StrokeAndFillPath pen=" + Hex(pen) + " brush=" + Hex(brush);
}

// The realised font is ignored and the height comes from the requested one, so the line does not
// depend on which face was found.
void TRecorder::Text(int x, int y, std::u32string_view chars, TTextForm form, const TRealFont&,
                     const TDrawState& state) {
    int height = state.Font.Height();
    bool italic = state.Font.Style() & fsItalic;
    switch (form) {
    case TTextForm::Narrow:
        Lines.push_back(TextOutLine(x, y, height, italic, state.TextColor, Utf8(chars)));
        break;
    // Wide and Turned record only the first character, so chars must not be empty for them.
    case TTextForm::Wide:
        Lines.push_back(TextOutWLine(x, y, height, italic, state.TextColor, chars[0]));
        break;
    case TTextForm::Turned:
        Lines.push_back(TextOutW180Line(x, y, state.TextColor, chars[0]));
        break;
    }
}

void TRecorder::Glyph(int x, int y, quint32 glyph, const TRealFont&, const TDrawState& state) {
    Lines.push_back(GlyphOutLine(x, y, state.Font.Height(), state.TextColor, glyph));
}

void TRecorder::FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) {
    Lines.push_back(FillRectLine(x1, y1, x2, y2, state.Brush.Color));
}

void TRecorder::Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) {
    Lines.push_back(RectangleLine(x1, y1, x2, y2, state.Pen.Color, state.Brush.Color));
}

// Here the brush style decides: a clear brush is passed on as no colour and written "brush=clear".
// The other filled shapes record the brush colour whatever its style.
void TRecorder::Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) {
    std::optional<TColor> brush;
    if (state.Brush.Style != TBrushStyle::Clear) brush = state.Brush.Color;
    Lines.push_back(EllipseLine(x1, y1, x2, y2, state.Pen.Color, brush));
}

void TRecorder::Polygon(std::span<const TPoint> points, const TDrawState& state) {
    Lines.push_back(PolygonLine(points, state.Brush.Color));
}

void TRecorder::Line(TPoint from, TPoint to, const TDrawState& state) {
    Lines.push_back(LineToLine(from, to, state.Pen.Color));
}

// Only position and size are kept, so images of equal size with different pixels give the same
// line.
void TRecorder::Image(int x, int y, const QImage& image) {
    Lines.push_back(DrawLine(x, y, image.width(), image.height()));
}

void TRecorder::PolyBezier(std::span<const TPoint> points) {
    Lines.push_back(PolyBezierLine(points));
}

void TRecorder::StrokeAndFillPath(const TDrawState& state) {
    Lines.push_back(StrokeAndFillPathLine(state.Pen.Color, state.Brush.Color));
}

} // namespace mathpic::surface
