#include "image_view.h"

#include "message_box.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSvgGenerator>
#include <QToolTip>

namespace controls {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

surface::TBitmap& TImage::Picture() {
    if (!FCreated || FPicture.Width() != width() || FPicture.Height() != height()) {
        FPicture.SetSize(width(), height());
        FCreated = true;
    }
    return FPicture;
}

QImage TImage::Snapshot() const {
    if (!FCreated) return QImage();
    if (FShown.isNull() || FShown.devicePixelRatio() == 1) return FPicture.Image();
    QImage shot = FPicture.Image().copy();
    QPainter p(&shot);
    PaintDense(p);
    return shot;
}

void TImage::ShowCentred(const surface::TBitmap& picture, qreal ratio, TVectorPicture vector) {
    FVector = std::move(vector);
    surface::TCanvas& c = Canvas();
    int w = width(), h = height();
    c.Pen.Color = surface::clBlack;
    c.Pen.Style = surface::TPenStyle::Solid;
    c.Brush.Style = surface::TBrushStyle::Solid;
    c.Brush.Color = surface::clGray;
    c.Rectangle(0, 0, w, h);
    FShown = picture.Image().copy();
    FShown.setDevicePixelRatio(ratio);
    QSize logical = (QSizeF(FShown.size()) / ratio).toSize();
    FShownAt = QPoint(w / 2 - logical.width() / 2, h / 2 - logical.height() / 2);
    // at one pixel to a pixel the picture becomes part of the field itself
    if (ratio == 1) c.Draw(FShownAt.x(), FShownAt.y(), picture);
    update();
}

void TImage::CopyShown() const {
    if (!FShown.isNull()) QGuiApplication::clipboard()->setImage(FShown);
}

void TImage::SaveShown() {
    if (FShown.isNull()) return;
    QString filter = QStringLiteral("Рисунок PNG (*.png)");
    if (FVector.Paint) filter += QStringLiteral(";;Рисунок SVG (*.svg)");
    QString name = AskSaveFileName(window(), QStringLiteral("Сохранить рисунок"),
                                   QStringLiteral("formula.png"), filter);
    if (name.isEmpty()) return;
    bool svg = FVector.Paint && name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    QImage pixels = FShown;
    pixels.setDevicePixelRatio(1);
    bool written = svg ? WriteSvg(name, FVector) : pixels.save(name, "PNG");
    if (!written)
        ShowMessage(window(), QStringLiteral("Ошибка"),
                    QStringLiteral("Не удалось записать файл ") + name, TMessageIcon::Error);
}

void TImage::AddCopySaveKeys() {
    auto bind = [this](QKeySequence keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            Guarded(window(), [this, &action] {
                if (isVisible()) action();
            });
        });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyShown(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveShown(); });
}

void TImage::PaintDense(QPainter& painter) const {
    if (FShown.isNull() || FShown.devicePixelRatio() == 1) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(FShownAt, FShown);
}

void TImage::paintEvent(QPaintEvent*) {
    if (!FCreated) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), FPicture.Image());
    PaintDense(p);
}

void TImage::resizeEvent(QResizeEvent*) {
    if (FCreated) Picture();
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(event->button());
    QWidget::mouseReleaseEvent(event);
}

void TImage::SetHint(const QString& hint, int displayMs) {
    FHint = hint;
    FHintMs = displayMs;
}

bool TImage::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !FHint.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), FHint, this, QRect(), FHintMs);
        return true;
    }
    return QWidget::event(event);
}

bool WriteSvg(const QString& path, const TVectorPicture& picture) {
    QSize size = picture.Size();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // one user unit to a pixel of the picture, at the screen's 96 dpi
    svg.setResolution(96);
    QPainter painter;
    bool written = painter.begin(&svg);
    if (written) {
        picture.Paint(painter);
        written = painter.end();
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) file.remove(); // no half-written drawing is left behind
    return written;
}

} // namespace controls
