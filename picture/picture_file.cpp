#include "picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>

namespace picture {

std::optional<TFileFormat> FileFormatOf(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return TFileFormat::Png;
    if (suffix == "svg") return TFileFormat::Svg;
    if (suffix == "pdf") return TFileFormat::Pdf;
    return std::nullopt;
}

std::optional<std::string> WriteVectorFile(const QString& path, TFileFormat format, QSize size,
                                           int dpi, const std::function<void(QPainter&)>& paint,
                                           const QString& creator) {
    QFile out(path);
    auto failure = [&] {
        return "cannot write '" + path.toStdString() + "': " + out.errorString().toStdString();
    };
    if (format == TFileFormat::Png) return "a PNG picture is not a vector drawing";
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failure();
    QSvgGenerator svg;
    std::unique_ptr<QPdfWriter> pdf;
    QPaintDevice* device = &svg;
    if (format == TFileFormat::Svg) {
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(dpi);
        svg.setTitle(creator);
    } else {
        pdf = std::make_unique<QPdfWriter>(&out);
        pdf->setResolution(dpi);
        pdf->setPageSize(QPageSize(QSizeF(size) * 72.0 / dpi, QPageSize::Point));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf->setCreator(creator);
        device = pdf.get();
    }
    QPainter painter;
    bool written = painter.begin(device);
    if (written) {
        paint(painter);
        written = painter.end();
    }
    pdf.reset(); // finishes the PDF
    written = written && out.flush() && out.error() == QFileDevice::NoError;
    if (!written) {
        std::string text = failure();
        out.remove(); // no half-written drawing is left behind
        return text;
    }
    return std::nullopt;
}

} // namespace picture
