#include "framed_picture.h"

#include "picture/picture.h"
#include "picture/picture_file.h"

#include <QCoreApplication>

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

std::optional<std::string> WriteFramed(const TFramedFormula& framed, const QString& path) {
    std::optional<picture::TFileFormat> format = picture::FileFormatOf(path);
    if (!format)
        return "cannot tell the format of '" + path.toStdString() + "': the name must end in " +
               picture::kFileFormats;
    if (*format == picture::TFileFormat::Png) {
        if (!FramedImage(framed).save(path, "PNG"))
            return "cannot write '" + path.toStdString() + "'";
        return std::nullopt;
    }
    TVectorPicture vector = FramedVector(framed);
    return picture::WriteVectorFile(path, *format, vector.Size(), 96, vector.Paint,
                                    QCoreApplication::applicationName());
}

void ShowFramed(TImage& image, const TFramedFormula& framed) {
    int dpi = picture::DpiForRatio(image.devicePixelRatioF());
    std::unique_ptr<surface::TBitmap> bitmap = FramedBitmap(framed, dpi);
    image.ShowCentred(bitmap->Image(), dpi / 96.0, FramedVector(framed));
}

} // namespace controls
