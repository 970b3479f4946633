/*
 * Turns a framed formula into a bitmap, a vector drawing, a saved file or the contents of an image
 * control. StyleOf turns the formula's size and colours into a render style used by all of these,
 * so screen and file agree on frame and colours. ShowFramed gives the image both the style and the
 * vector drawing, which it keeps for saving.
 */
#include "framed_picture.h"

#include "picture/picture.h"
#include "picture/picture_file.h"
#include "picture/renderer.h"

#include <algorithm>

namespace mathpic::controls {
namespace {

// The programs' pictures: framed, and read as the picture service reads (what the language
// takes, whether or not it is read to its end).
picture::TRenderStyle StyleOf(const TFramedFormula& framed) {
    picture::TRenderStyle style;
    style.Points = framed.Points;
    style.FormulaColor = surface::ToQColor(framed.FormulaColor);
    style.TailColor = surface::ToQColor(framed.TailColor);
    style.Frame = true;
    style.Strict = false;
    return style;
}

} // namespace

QImage FramedImage(const TFramedFormula& framed, qreal ratio) {
    picture::TRenderStyle style = StyleOf(framed);
    // A ratio of zero, below zero or NaN draws at 1; others are held between 0.25 and 16, so 40
    // draws at 16.
    style.DevicePixelRatio = ratio > 0 ? std::clamp(double(ratio), 0.25, 16.0) : 1.0;
    return picture::TRenderer(style).Render(framed.Formula, framed.Caption, framed.Tail);
}

TVectorPicture FramedVector(const TFramedFormula& framed) {
    picture::TRenderer renderer(StyleOf(framed));
    // Both functions hold their own copies of the renderer and the formula, so they can run after
    // the caller's formula is gone.
    return {[renderer, framed] {
                picture::TPictureLayout layout =
                    renderer.Layout(framed.Formula, framed.Caption, framed.Tail);
                return QSize(layout.Width, layout.Height);
            },
            [renderer, framed](QPainter& painter) {
                renderer.Paint(painter, QPointF(0, 0), framed.Formula, framed.Caption, framed.Tail);
            }};
}

std::optional<std::string> WriteFramed(const TFramedFormula& framed, const QString& path) {
    std::optional<picture::TFileFormat> format = picture::FileFormatOf(path);
    if (!format)
        return "cannot tell the format of '" + path.toStdString() + "': the name must end in " +
               picture::kFileFormats;
    const bool png = *format == picture::TFileFormat::Png;
    // Only the form the format needs is built; WritePicture ignores the other argument, so it
    // stays empty.
    return WritePicture(path, *format, png ? FramedImage(framed) : QImage(),
                        png ? TVectorPicture() : FramedVector(framed));
}

void ShowFramed(TImage& image, const TFramedFormula& framed) {
    image.ShowFormula(StyleOf(framed), QString::fromStdString(framed.Caption),
                      QString::fromStdString(framed.Formula), QString::fromStdString(framed.Tail),
                      FramedVector(framed));
}

} // namespace mathpic::controls
