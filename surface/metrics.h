#pragma once
// Glyph and character metrics as the canvas reports them, in whole device pixels.

#pragma GCC visibility push(default)
namespace mathpic::surface {

struct TGlyphMetrics {
    int BlackBoxX = 0; // columns of the glyph's ink
    int BlackBoxY = 0; // rows of the glyph's ink
    int OriginX = 0;   // left column of the ink, from the pen position
    int OriginY = 0;   // top row of the ink, upward from the baseline
    int CellIncX = 0;  // advance
};

struct TABC {
    int A = 0; // left side bearing (negative: overhang)
    int B = 0; // black box width
    int C = 0; // right side bearing (negative: overhang)
};

} // namespace mathpic::surface
#pragma GCC visibility pop
