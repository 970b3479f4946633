#pragma once
// The consumer's own canvas, in a folder named like one of the library's: a library header
// that included "surface/canvas.h" would get this one and miss its own.
namespace surface {

struct TCanvas {
    int Width = 0;
    int Height = 0;
};

} // namespace surface
