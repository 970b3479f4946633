#pragma once
// Pictures of the programs' windows as the tests compare them.
#include "picture/picture.h"
#include "surface/color.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <string>

namespace testing_support {

// Same size and the same colour in every pixel, whatever the formats; alpha and the device
// pixel ratio aside.
inline bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

// The first pixel where two pictures differ, as text ("size WxH against WxH" or "pixel x,y");
// empty when they are the same. Alpha aside.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) +
               " against " + std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// True when every pixel of the box [x1,x2) x [y1,y2) is white.
inline bool WhiteBox(const QImage& img, int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
}

// What an image view shows for picture: a grey field of the given size with a black border and
// the picture at its centre, each half of the offset truncated on its own.
inline QImage ExpectedField(QSize size, const QImage& picture) {
    const int w = size.width(), h = size.height();
    QImage field(w, h, QImage::Format_RGB32);
    field.fill(QColor(128, 128, 128));
    QPainter p(&field);
    p.setPen(Qt::black);
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawImage(w / 2 - picture.width() / 2, h / 2 - picture.height() / 2, picture);
    p.end();
    return field;
}

// The framed picture as the windows drew it before pixel ratios: the service's picture at
// points in the given colours (at dpi), and its one-pixel frame drawn by hand on the canvas
// the painting left.
inline QImage PictureAsBefore(int points, mathpic::surface::TColor formulaColor,
                              mathpic::surface::TColor tailColor, const std::string& caption,
                              const std::string& formula, const std::string& tail, int dpi = 96) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawColor(formulaColor);
    mathpic::picture::SetTailColor(tailColor);
    mathpic::picture::SetDrawResolution(dpi);
    mathpic::picture::SetDrawSize(points);
    auto bmp = mathpic::picture::ExprBitmap(caption, formula, tail);
    mathpic::surface::TCanvas& c = bmp->Canvas();
    int w = bmp->Width(), h = bmp->Height();
    c.MoveTo(0, 0);
    c.LineTo(w - 1, 0);
    c.LineTo(w - 1, h - 1);
    c.LineTo(0, h - 1);
    c.LineTo(0, 0);
    QImage image = bmp->Image().copy();
    mathpic::picture::DoneDrawFunc();
    return image;
}

} // namespace testing_support
