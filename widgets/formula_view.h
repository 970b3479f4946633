#pragma once
// A widget that shows a formula: the renderer's picture of its formula, caption and tail in
// its style, drawn at the widget's device pixel ratio so it stays sharp on a dense screen.
// A text the renderer refuses shows the message, the formula and a caret under the position
// in place of the picture.
#include <mathpic/picture/renderer.h>

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QWidget>

// The style is a property too, so it travels in a QVariant.
Q_DECLARE_METATYPE(mathpic::picture::TRenderStyle)

#pragma GCC visibility push(default)
namespace mathpic::widgets {

class TFormulaView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString formula READ Formula WRITE SetFormula)
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString tail READ Tail WRITE SetTail)
    Q_PROPERTY(mathpic::picture::TRenderStyle style READ Style WRITE SetStyle)
    Q_PROPERTY(bool framed READ Framed WRITE SetFramed)
    Q_PROPERTY(QString error READ Error)

  public:
    explicit TFormulaView(QWidget* parent = nullptr);
    explicit TFormulaView(const picture::TRenderStyle& style, QWidget* parent = nullptr);
    // Made showing all of it, drawn once.
    TFormulaView(const picture::TRenderStyle& style, const QString& caption, const QString& formula,
                 const QString& tail, QWidget* parent = nullptr);

    const QString& Formula() const { return FFormula; }
    void SetFormula(const QString& formula);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    const QString& Tail() const { return FTail; }
    void SetTail(const QString& tail);
    // The style of the picture at a pixel ratio of 1; a style out of range is shown as the
    // error.
    const picture::TRenderStyle& Style() const { return FStyle; }
    void SetStyle(const picture::TRenderStyle& style);
    // The style's Frame: a one-pixel frame on the picture's edge, in the pen the painting
    // left, as fractor and mirrix frame their pictures.
    bool Framed() const { return FStyle.Frame; }
    void SetFramed(bool framed);
    // All of it at once, drawn once.
    void Show(const picture::TRenderStyle& style, const QString& caption, const QString& formula,
              const QString& tail);

    // The message shown in place of the picture; empty while the picture is shown.
    const QString& Error() const { return FError; }
    // The 0-based column, in characters of the formula as written, the caret stands under;
    // -1 without an error or when the message names no position.
    int ErrorColumn() const { return FErrorColumn; }
    // The picture as it is drawn, at the widget's device pixel ratio (which the image
    // carries); null while an error is shown.
    const QImage& Picture() const;

    // The picture's side at a pixel ratio of 1, or the room the error text needs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  Q_SIGNALS:
    // The picture or the error changed.
    void Changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Lays out and draws anew; every failure becomes the error, none leaves the widget.
    void Redraw();
    // The picture at ratio, unless that is the one there is or ratio is the one found too
    // large for it; EPictureTooLarge leaves the picture there is.
    void DrawAt(qreal ratio) const;
    QStringList ErrorLines() const;

    picture::TRenderStyle FStyle;
    QString FFormula, FCaption, FTail;
    QString FError;
    int FErrorColumn = -1; // of the caret under the formula, in characters; -1 for none
    QSize FHint;
    mutable QImage FPicture;
    mutable qreal FRatio = 0;        // the ratio FPicture was drawn at
    mutable qreal FRefusedRatio = 0; // a ratio the picture is too large at; 0 for none
};

} // namespace mathpic::widgets
#pragma GCC visibility pop
