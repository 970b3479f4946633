#pragma once
// An image control: a widget that shows a bitmap of its own size, drawn through the bitmap's
// canvas, and reports mouse releases.
#include "surface/canvas.h"

#include <QWidget>
#include <functional>

namespace controls {

class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture, created at the widget's size on first use and kept at that size.
    surface::TBitmap& Picture();
    surface::TCanvas& Canvas() { return Picture().Canvas(); }
    // The picture as it is now (null before anything was drawn).
    QImage Snapshot() const;

    std::function<void(Qt::MouseButton)> OnMouseUp;

    // A hint shown as soon as the mouse rests on the image, for the given time (-1: the
    // platform's time).
    void SetHint(const QString& hint, int displayMs = -1);
    const QString& Hint() const { return FHint; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QString FHint;
    int FHintMs = -1;
    surface::TBitmap FPicture;
    bool FCreated = false;
};

} // namespace controls
