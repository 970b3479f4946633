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

// The pixels a drawing touches: columns Left .. Right and rows Top .. Bottom, the right and
// bottom edges exclusive; Empty when nothing was drawn.
struct TInkBox {
    bool Empty = true;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // Grows the box to hold the pixels [x1, x2) x [y1, y2); an empty span adds nothing.
    void Add(long long x1, long long y1, long long x2, long long y2);
    // The box moved by (dx, dy).
    TInkBox Moved(int dx, int dy) const;
};

} // namespace mathpic::surface
#pragma GCC visibility pop
