#pragma once
// An image control: a grey field of the widget's size with a formula at its centre, shown by
// a formula view; it reports mouse releases.
#include "picture/picture_file.h"
#include "picture/renderer.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QScrollArea;

namespace mathpic::widgets {
class TFormulaView;
}

namespace mathpic::controls {

// A picture drawn again on a vector device: its side, and the painting of it.
struct TVectorPicture {
    std::function<QSize()> Size;
    std::function<void(QPainter&)> Paint;
};

// Writes a picture to path in format: PNG of pixels (at their own resolution, whatever their
// device pixel ratio), or SVG or PDF of vector with text as text, one unit to a pixel at
// 96 dpi. The error text, or nothing on success; a file that cannot be written whole is not
// left behind.
std::optional<std::string> WritePicture(const QString& path, picture::TFileFormat format,
                                        const QImage& pixels, const TVectorPicture& vector);

class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent = nullptr);

    // The field as it is now: grey with a black one-pixel border and the shown picture at its
    // centre (null before anything was shown).
    QImage Snapshot() const;

    // Shows the picture of the formula in style (framed when the style's Frame says so) at the
    // centre of the field, at its logical size
    // and drawn at the widget's device pixel ratio, so it stays sharp on a dense screen. The
    // widget asks for room for the picture and a grey margin around it; a view with scroll
    // bars gives it that. vector draws the same picture for saving as SVG.
    void ShowFormula(const picture::TRenderStyle& style, const QString& caption,
                     const QString& formula, const QString& tail, TVectorPicture vector = {});
    // The picture shown, with its device pixel ratio (null before one was shown).
    const QImage& Shown() const;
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
    // The picture's place on the field, where the formula view goes.
    void LayField();
    void PaintShown(QPainter& painter) const;

    QString FHint;
    int FHintMs = -1;
    widgets::TFormulaView* FView = nullptr;
    QPoint FShownAt;
    TVectorPicture FVector;
};

// A frameless view of image: the image fills it, or takes the room its picture needs and the
// view scrolls it.
QScrollArea* ScrollingView(TImage* image, QWidget* parent);

} // namespace mathpic::controls