#pragma once
// The framed formula picture both programs show: the picture service's picture with its
// one-pixel frame, shown centred on an image's grey field, with the same drawing kept as a
// vector for saving.
#include "controls/image_view.h"
#include "surface/color.h"

#include <QImage>
#include <optional>
#include <string>

namespace mathpic::controls {

struct TFramedFormula {
    int Points = 12;
    surface::TColor FormulaColor = surface::clBlack;
    surface::TColor TailColor = surface::clBlack;
    std::string Caption;
    std::string Formula;
    std::string Tail;
};

// The picture drawn at ratio device pixels to a window pixel.
QImage FramedImage(const TFramedFormula& framed, qreal ratio = 1);

// The picture as a vector drawing at one unit to a window pixel.
TVectorPicture FramedVector(const TFramedFormula& framed);

// Writes the picture (at one pixel to a window pixel) to path in the format its name asks for:
// PNG, SVG or PDF for .png, .svg or .pdf in any case. The error text, or nothing on success;
// another name writes nothing and says which formats there are.
std::optional<std::string> WriteFramed(const TFramedFormula& framed, const QString& path);

// Shows the picture on image's grey field, drawn at the image's device pixel ratio.
void ShowFramed(TImage& image, const TFramedFormula& framed);

} // namespace mathpic::controls