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
    picture::TRenderStyle style;
    style.Points = framed.Points;
    style.FormulaColor = surface::ToQColor(framed.FormulaColor);
    style.TailColor = surface::ToQColor(framed.TailColor);
    style.Strict = false; // as the picture service reads
    image.ShowFormula(style, QString::fromStdString(framed.Caption),
                      QString::fromStdString(framed.Formula), QString::fromStdString(framed.Tail),
                      FramedVector(framed));
}

} // namespace controls
