#include "image_view.h"

#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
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

QImage TImage::Snapshot() const { return FCreated ? FPicture.Image() : QImage(); }

void TImage::paintEvent(QPaintEvent*) {
    if (!FCreated) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), FPicture.Image());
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

} // namespace controls
