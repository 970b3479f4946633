#pragma once
// The recorder: a device that writes every drawing call it is handed as one line of text, so a
// test can state exact geometry without looking at pixels. The Line functions give the format
// of each call; a test builds the lines it expects with them.
#include "device.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mathpic::surface {

class TRecorder final : public TDevice {
  public:
    std::vector<std::string> Lines;

    // A line of the caller's own among the drawing calls (test nodes mark where they paint).
    void Note(std::string line) { Lines.push_back(std::move(line)); }

    void Text(int x, int y, std::u32string_view chars, TTextForm form, const TRealFont& font,
              const TDrawState& state) override;
    void Glyph(int x, int y, quint32 glyph, const TRealFont& font,
               const TDrawState& state) override;
    void FillRect(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Rectangle(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Ellipse(int x1, int y1, int x2, int y2, const TDrawState& state) override;
    void Polygon(std::span<const TPoint> points, const TDrawState& state) override;
    void Line(TPoint from, TPoint to, const TDrawState& state) override;
    void Image(int x, int y, const QImage& image) override;
    void BeginPath() override { Lines.emplace_back("BeginPath"); }
    void PolyBezier(std::span<const TPoint> points) override;
    void CloseFigure() override { Lines.emplace_back("CloseFigure"); }
    void EndPath() override { Lines.emplace_back("EndPath"); }
    void StrokeAndFillPath(const TDrawState& state) override;

    // The lines: "TextOut x y h=H [italic] #rrggbb "text"" for code page 1251 text (written
    // here in UTF-8), "TextOutW x y h=H [italic] #rrggbb U+code" for one character,
    // "TextOutW180 x y #rrggbb U+code" for a turned one; boxes as "x1 y1 x2 y2", points as
    // "x,y" separated by blanks.
    static std::string TextOutLine(int x, int y, int height, bool italic, TColor color,
                                   std::string_view utf8);
    static std::string TextOutWLine(int x, int y, int height, bool italic, TColor color,
                                    char32_t ch);
    static std::string TextOutW180Line(int x, int y, TColor color, char32_t ch);
    // "GlyphOut x y h=H #rrggbb glyph=N": a glyph by its index, (x, y) its pen position on the
    // baseline.
    static std::string GlyphOutLine(int x, int y, int height, TColor color, quint32 glyph);
    static std::string FillRectLine(int x1, int y1, int x2, int y2, TColor brush);
    static std::string RectangleLine(int x1, int y1, int x2, int y2, TColor pen, TColor brush);
    // No brush colour: a clear brush.
    static std::string EllipseLine(int x1, int y1, int x2, int y2, TColor pen,
                                   std::optional<TColor> brush);
    static std::string PolygonLine(std::span<const TPoint> points, TColor brush);
    static std::string LineToLine(TPoint from, TPoint to, TColor pen);
    static std::string DrawLine(int x, int y, int width, int height);
    static std::string PolyBezierLine(std::span<const TPoint> points);
    static std::string StrokeAndFillPathLine(TColor pen, TColor brush);
};

} // namespace mathpic::surface