#include "framed_picture.h"

#include "picture/picture.h"

namespace controls {
namespace {

picture::TFramedStyle StyleOf(const TFramedFormula& framed, int dpi) {
    return {framed.Points, framed.FormulaColor, framed.TailColor, dpi};
}

std::unique_ptr<surface::TBitmap> FramedBitmap(const TFramedFormula& framed, int dpi) {
    return picture::FramedPicture(StyleOf(framed, dpi), framed.Caption, framed.Formula,
                                  framed.Tail);
}

} // namespace

QImage FramedImage(const TFramedFormula& framed, qreal ratio) {
    return FramedBitmap(framed, picture::DpiForRatio(ratio))->Image();
}

TVectorPicture FramedVector(const TFramedFormula& framed) {
    return {[framed] {
                return picture::FramedPictureSize(StyleOf(framed, 96), framed.Caption,
                                                  framed.Formula, framed.Tail);
            },
            [framed](QPainter& painter) {
                picture::PaintFramed(StyleOf(framed, 96), framed.Caption, framed.Formula,
                                     framed.Tail, painter);
            }};
}

void ShowFramed(TImage& image, const TFramedFormula& framed) {
    int dpi = picture::DpiForRatio(image.devicePixelRatioF());
    std::unique_ptr<surface::TBitmap> bitmap = FramedBitmap(framed, dpi);
    image.ShowCentred(*bitmap, dpi / 96.0, FramedVector(framed));
}

} // namespace controls
