#pragma once
// An image control: a widget that shows a bitmap of its own size, drawn through the bitmap's
// canvas, and reports mouse releases.
#include "surface/canvas.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace controls {

// A picture drawn again on a vector device: its side, and the painting of it.
struct TVectorPicture {
    std::function<QSize()> Size;
    std::function<void(QPainter&)> Paint;
};

// Writes a vector picture as an SVG file with text as text; false when the file cannot be
// written.
bool WriteSvg(const QString& path, const TVectorPicture& picture);

class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture, created at the widget's size on first use and kept at that size.
    surface::TBitmap& Picture();
    surface::TCanvas& Canvas() { return Picture().Canvas(); }
    // The picture as it is now (null before anything was drawn).
    QImage Snapshot() const;

    // A grey field with a black one-pixel border and picture at its centre, at the picture's
    // logical size: a picture drawn at ratio device pixels to a widget pixel stays sharp on
    // a dense screen.
    void ShowCentred(const surface::TBitmap& picture, qreal ratio = 1, TVectorPicture vector = {});
    // The picture ShowCentred shows, with its device pixel ratio (null before one was shown).
    const QImage& Shown() const { return FShown; }
    // Puts the shown picture on the clipboard as an image.
    void CopyShown() const;
    // Asks for a file name and writes the shown picture there: PNG, or SVG when the name
    // ends so. A cancelled dialog writes nothing; a failed write is shown in a message box.
    void SaveShown();
    // Ctrl+C and Ctrl+S on the window copy and save the shown picture while the image is
    // visible.
    void AddCopySaveKeys();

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
    // The shown picture at its centred place, painted over the field when it is denser.
    void PaintDense(QPainter& painter) const;

    surface::TBitmap FPicture;
    bool FCreated = false;
    QImage FShown;
    QPoint FShownAt;
    TVectorPicture FVector;
};

} // namespace controls
