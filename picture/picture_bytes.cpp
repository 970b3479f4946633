#include "picture_bytes.h"

#include "picture/png.h"
#include "picture/renderer.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <QHashFunctions>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace mathpic::picture {
namespace {

// QPdfWriter keeps the fonts of a drawing in a QHash and writes them in the hash's order, which
// the random seed of the process changes from run to run. While a PDF is drawn, new hashes take
// a fixed seed, so the same drawing gives the same file every time; one PDF is drawn at a time,
// since the seed belongs to the process. A seed the user chose (QT_HASH_SEED) is left alone.
class TFixedHashSeed {
  public:
    TFixedHashSeed() : FLock(Mutex()), FFixed(!qEnvironmentVariableIsSet("QT_HASH_SEED")) {
        if (FFixed) QHashSeed::setDeterministicGlobalSeed();
    }
    ~TFixedHashSeed() {
        if (FFixed) QHashSeed::resetRandomGlobalSeed();
    }
    TFixedHashSeed(const TFixedHashSeed&) = delete;
    TFixedHashSeed& operator=(const TFixedHashSeed&) = delete;

  private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    std::lock_guard<std::mutex> FLock;
    bool FFixed;
};

} // namespace

QByteArray VectorBytes(TFileFormat format, QSize size, int dpi,
                       const std::function<void(QPainter&)>& paint, const QString& creator) {
    if (format == TFileFormat::Png) return {};
    std::optional<TFixedHashSeed> seed;
    if (format == TFileFormat::Pdf) seed.emplace();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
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
    if (!painter.begin(device)) return {};
    paint(painter);
    if (!painter.end()) return {}; // the file is finished as the painting ends
    return bytes;
}

QByteArray PictureFileBytes(const TRenderer& renderer, TFileFormat format,
                            const std::string& formula, const std::string& caption,
                            const std::string& tail, const QString& creator) {
    if (format == TFileFormat::Png) return EncodePng(renderer.Render(formula, caption, tail));
    TPictureLayout layout = renderer.Layout(formula, caption, tail);
    QByteArray bytes = VectorBytes(
        format, QSize(layout.Width, layout.Height), renderer.Style().Resolution,
        [&](QPainter& painter) { renderer.Paint(painter, QPointF(0, 0), formula, caption, tail); },
        creator);
    if (bytes.isEmpty())
        throw std::runtime_error(format == TFileFormat::Svg ? "cannot draw the SVG drawing"
                                                            : "cannot draw the PDF drawing");
    return bytes;
}

} // namespace mathpic::picture
