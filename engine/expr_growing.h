#pragma once
// The glyphs of a math face that grow with what they enclose (delimiters, radicals, big
// operators): the first of the face's larger forms that is long enough, else its assembly
// grown to the length; and the same along x for the braces and arrows over and under.
// Internal to the library.
#include "surface/canvas.h"
#include "surface/math_table.h"

namespace mathpic::engine {

struct TGrownGlyph {
    quint32 Glyph = 0; // the form; 0 for an assembly or a character the face lacks
    surface::TAssembled Assembly;
    int Width = 0;  // the form's advance, the widest piece's for an assembly
    int Rows = 0;   // the ink's height in pixels
    int InkTop = 0; // a form's ink above its baseline
    bool Horizontal = false;
    bool Drawn() const { return Glyph != 0 || !Assembly.Parts.empty(); }
};

// The character grown vertically in the canvas face to at least size pixels where the face
// allows; nothing drawn when the face lacks the character or has no MATH table.
TGrownGlyph GrowVertically(surface::TCanvas& c, char32_t ch, double size);
// The character grown horizontally to at least size pixels: Width is then the length along x
// (the form's advance or the assembly's size), Rows and InkTop the ink's height and its rise
// above the baseline. Filled, it is an assembly of exactly that length whenever the face has
// one and the character alone is shorter, as TeX fills a rule with an arrow.
TGrownGlyph GrowHorizontally(surface::TCanvas& c, char32_t ch, double size, bool filled = false);
// Draws it with its pen at x and the top of its ink at top.
void PaintGrown(surface::TCanvas& c, const TGrownGlyph& g, int x, int top);

} // namespace mathpic::engine
