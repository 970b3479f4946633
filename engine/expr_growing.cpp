/*
 * Turns a character and a wanted pixel length into a TGrownGlyph, holding either a single glyph or
 * an assembly of parts, and draws it later. Both growers convert the length to design units, look
 * up a form in the face's table and turn to the assembly when that form falls short. PaintGrown
 * reads the glyph indices and ink measures they stored, so the canvas needs the same face and size
 * when painting as when growing.
 */
#include "expr_growing.h"

#include <algorithm>
#include <cmath>

namespace mathpic::engine {

namespace {

// What growing a character starts from: the face's table, the character's glyph, the pixels
// of a design unit and the length asked for in design units; nothing when the face has no
// table or no glyph for the character.
struct TGrowthStart {
    const surface::TMathTable* Table;
    quint32 Base;
    double Scale;
    int Units;
};

std::optional<TGrowthStart> StartGrowing(surface::TCanvas& c, char32_t ch, double size) {
    const surface::TMathTable* table = c.MathTable();
    quint32 base = c.GlyphIndex(ch);
    if (!table || base == 0) return std::nullopt;
    // The scale divides the size below, so zero or less ends here.
    const double scale = c.MathScale();
    // The cast drops the fraction: 10.3 pixels at 0.25 pixels a unit give 41 units, not 41.2.
    if (scale <= 0) return std::nullopt;
    // far beyond any picture's size, so the design length stays in range
    return TGrowthStart{table, base, scale, int(std::clamp(size / scale, 0.0, 1e8))};
}

} // namespace

TGrownGlyph GrowVertically(surface::TCanvas& c, char32_t ch, double size) {
    TGrownGlyph g;
    std::optional<TGrowthStart> start = StartGrowing(c, ch, size);
    if (!start) return g;
    const auto [table, base, scale, units] = *start;
    std::optional<surface::TGlyphVariant> form = table->VariantFor(base, true, units);
    // Without an assembly the form is taken even when too short: asked for 1200 units, a form of
    // 1000 stands as it is, while with an assembly the parts are used.
    if (table->Assembly(base, true).empty() || (form && form->Advance >= units)) {
        g.Glyph = form ? form->Glyph : base;
        surface::TGlyphMetrics m = c.GlyphIndexMetrics(g.Glyph);
        g.Width = m.CellIncX, g.Rows = m.BlackBoxY, g.InkTop = m.OriginY;
        return g;
    }
    g.Assembly = table->Assemble(base, true, units);
    for (const surface::TPlacedPart& part : g.Assembly.Parts)
        g.Width = std::max(g.Width, c.GlyphIndexMetrics(part.Glyph).CellIncX);
    g.Rows = int(std::lround(g.Assembly.Size * scale));
    return g;
}

TGrownGlyph GrowHorizontally(surface::TCanvas& c, char32_t ch, double size, bool filled) {
    TGrownGlyph g;
    g.Horizontal = true;
    std::optional<TGrowthStart> start = StartGrowing(c, ch, size);
    if (!start) return g;
    const auto [table, base, scale, units] = *start;
    // When filled, a larger form gives way to the assembly, but the base glyph stays if it is long
    // enough.
    std::optional<surface::TGlyphVariant> form = table->VariantFor(base, false, units);
    if (filled && form && form->Glyph != base && !table->Assembly(base, false).empty())
        form.reset();
    if (table->Assembly(base, false).empty() || (form && form->Advance >= units)) {
        g.Glyph = form ? form->Glyph : base;
        surface::TGlyphMetrics m = c.GlyphIndexMetrics(g.Glyph);
        g.Width = m.CellIncX, g.Rows = m.BlackBoxY, g.InkTop = m.OriginY;
        return g;
    }
    g.Assembly = table->Assemble(base, false, units);
    int below = 0;
    bool first = true;
    // The first part sets both extents outright, since starting from zero would count rows without
    // ink when the parts lie wholly above or below the baseline.
    for (const surface::TPlacedPart& part : g.Assembly.Parts) {
        surface::TGlyphMetrics m = c.GlyphIndexMetrics(part.Glyph);
        g.InkTop = first ? m.OriginY : std::max(g.InkTop, m.OriginY);
        below = first ? m.BlackBoxY - m.OriginY : std::max(below, m.BlackBoxY - m.OriginY);
        first = false;
    }
    // Parts rising 8 and 6 above the baseline and reaching 2 and 3 below it give 11 rows, more
    // than either part has.
    g.Rows = g.InkTop + below;
    g.Width = int(std::lround(g.Assembly.Size * scale));
    return g;
}

void PaintGrown(surface::TCanvas& c, const TGrownGlyph& g, int x, int top) {
    // A form and a horizontal assembly are placed by their baseline, a vertical assembly by its
    // bottom, hence Rows instead of InkTop, which stays 0 there.
    if (g.Glyph)
        c.GlyphOut(x, top + g.InkTop, g.Glyph);
    else if (!g.Assembly.Parts.empty() && g.Horizontal)
        c.AssemblyOut(x, top + g.InkTop, g.Assembly, false);
    else if (!g.Assembly.Parts.empty())
        c.AssemblyOut(x, top + g.Rows, g.Assembly, true);
}

} // namespace mathpic::engine
