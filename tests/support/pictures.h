#pragma once
// Pictures of the programs' windows as the tests compare them.
#include "picture/picture.h"
#include "surface/color.h"

#include <QImage>
#include <string>

namespace testing_support {

// Same size and the same colour in every pixel; alpha and the device pixel ratio aside.
inline bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The framed picture as the windows drew it before pixel ratios: the service's picture at
// points in the given colours, and its one-pixel frame drawn by hand.
inline QImage PictureAsBefore(int points, surface::TColor formulaColor, surface::TColor tailColor,
                              const std::string& caption, const std::string& formula,
                              const std::string& tail) {
    picture::InitDrawFunc();
    picture::SetDrawColor(formulaColor);
    picture::SetTailColor(tailColor);
    picture::SetDrawSize(points);
    auto bmp = picture::ExprBitmap(caption, formula, tail);
    surface::TCanvas& c = bmp->Canvas();
    int w = bmp->Width(), h = bmp->Height();
    c.MoveTo(0, 0);
    c.LineTo(w - 1, 0);
    c.LineTo(w - 1, h - 1);
    c.LineTo(0, h - 1);
    c.LineTo(0, 0);
    QImage image = bmp->Image().copy();
    picture::DoneDrawFunc();
    return image;
}

} // namespace testing_support
