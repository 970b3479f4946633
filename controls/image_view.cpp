/*
 * Centres a formula picture on a grey bordered field and lets the user copy or save it.
 * ShowFormula creates the formula view on first use and reuses it afterwards; paintEvent paints
 * the field, and the view, a child widget, paints the picture over it. Copying, saving and
 * Snapshot read the view's picture through Shown, so before the first ShowFormula they have
 * nothing to work on. LayField keeps FShownAt and the view's geometry in step, and Snapshot draws
 * at that position.
 */
#include "image_view.h"

#include "message_box.h"
#include "picture/picture_file.h"
#include "widgets/formula_view.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolTip>

namespace mathpic::controls {

namespace {

// Grey pixels between a picture larger than the view and the field's border.
constexpr int kFieldMargin = 10;

const QColor kFieldColor(128, 128, 128);

// The grey field of side size with its black one-pixel border, in logical pixels.
void PaintField(QPainter& painter, QSize size) {
    int w = size.width(), h = size.height();
    painter.fillRect(QRect(QPoint(0, 0), size), kFieldColor);
    painter.fillRect(0, 0, w, 1, Qt::black);
    painter.fillRect(0, h - 1, w, 1, Qt::black);
    painter.fillRect(0, 0, 1, h, Qt::black);
    painter.fillRect(w - 1, 0, 1, h, Qt::black);
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage TImage::Snapshot() const {
    if (Shown().isNull()) return QImage();
    // A new QImage holds undefined pixels; PaintField covers them all, so it must run before
    // PaintShown.
    QImage shot(size(), QImage::Format_RGB32);
    QPainter p(&shot);
    PaintField(p, size());
    PaintShown(p);
    return shot;
}

const QImage& TImage::Shown() const {
    static const QImage kNone;
    // The result is a reference, so the null picture has to be a static rather than a temporary.
    return FView ? FView->Picture() : kNone;
}

void TImage::ShowFormula(const picture::TRenderStyle& style, const QString& caption,
                         const QString& formula, const QString& tail, TVectorPicture vector) {
    FVector = std::move(vector);
    if (FView) {
        FView->Show(style, caption, formula, tail);
    } else {
        FView = new widgets::TFormulaView(style, caption, formula, tail, this);
        // clicks and hints are the image's own
        FView->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A size hint of 200 by 50 gives a minimum of 220 by 70, which makes a scrolling view show its
    // bars instead of squeezing the picture.
    setMinimumSize(FView->sizeHint() + QSize(2 * kFieldMargin, 2 * kFieldMargin));
    // A new formula may leave the widget's size unchanged, and then no resize event would place
    // the view.
    LayField();
    FView->show();
    update();
}

// Halving each side separately matters for odd sizes: in a field 100 wide, a picture 51 wide
// starts at 50 - 25 = 25, where halving the difference would give 24. Until the view has a
// picture, its size hint stands in for the size.
void TImage::LayField() {
    if (!FView) return;
    int w = width(), h = height();
    QSize logical = Shown().isNull() ? FView->sizeHint() : Shown().deviceIndependentSize().toSize();
    // each half truncated on its own, as the picture has always been placed
    FShownAt = QPoint(w / 2 - logical.width() / 2, h / 2 - logical.height() / 2);
    FView->setGeometry(QRect(FShownAt, logical));
}

void TImage::CopyShown() const {
    if (!Shown().isNull()) QGuiApplication::clipboard()->setImage(Shown());
}

void TImage::SaveShown() {
    if (Shown().isNull()) return;
    QString filter = QStringLiteral("Рисунок PNG (*.png)");
    // The vector formats are offered only when there is a drawing to replay; the bitmap alone can
    // give only PNG.
    if (FVector.Paint) filter += QStringLiteral(";;Рисунок SVG (*.svg);;Документ PDF (*.pdf)");
    QString name = AskSaveFileName(window(), QStringLiteral("Сохранить рисунок"),
                                   QStringLiteral("formula.png"), filter);
    if (name.isEmpty()) return;
    // A name without an extension gets the dialog's first format; any other extension is
    // refused rather than written in a format the name does not say.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".png");
    std::optional<picture::TFileFormat> format = picture::FileFormatOf(name);
    // The user can type any extension whatever the filter offers, so SVG and PDF are checked
    // against the drawing again here.
    if (!format || (*format != picture::TFileFormat::Png && !FVector.Paint)) {
        ShowMessage(window(), QStringLiteral("Ошибка"),
                    QStringLiteral("Рисунок сохраняется в файл PNG (.png), SVG (.svg) или PDF "
                                   "(.pdf), а не в ") +
                        name,
                    TMessageIcon::Error);
        return;
    }
    // WritePicture returns an error text on failure, so a value here means the file was not
    // written.
    if (WritePicture(name, *format, Shown(), FVector))
        ShowMessage(window(), QStringLiteral("Ошибка"),
                    QStringLiteral("Не удалось записать файл ") + name, TMessageIcon::Error);
}

void TImage::AddCopySaveKeys() {
    auto bind = [this](QKeySequence keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The slot keeps action by value because it fires long after bind returns; the inner
        // lambda may refer to it, since Guarded runs it at once.
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            Guarded(window(), [this, &action] {
                if (isVisible()) action();
            });
        });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyShown(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveShown(); });
}

void TImage::PaintShown(QPainter& painter) const {
    const QImage& shown = Shown();
    // At ratio 1 picture pixels map one to one onto the target; at any other ratio drawImage
    // scales the picture to its logical size, which needs smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shown.devicePixelRatio() != 1);
    painter.drawImage(FShownAt, shown);
}

// The formula view paints the picture over the field.
void TImage::paintEvent(QPaintEvent*) {
    if (!FView) return;
    QPainter p(this);
    PaintField(p, size());
}

void TImage::resizeEvent(QResizeEvent*) {
    LayField();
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
    // Without a hint the event goes on to QWidget, which handles tooltips its own way.
    if (event->type() == QEvent::ToolTip && !FHint.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), FHint, this, QRect(), FHintMs);
        return true;
    }
    return QWidget::event(event);
}

// For SVG and PDF both functions of vector must be set, as Size is called here and an empty
// std::function throws; for PNG neither is touched.
std::optional<std::string> WritePicture(const QString& path, picture::TFileFormat format,
                                        const QImage& pixels, const TVectorPicture& vector) {
    if (format == picture::TFileFormat::Png) return picture::WritePngFile(path, pixels);
    return picture::WriteVectorFile(path, format, vector.Size(), 96, vector.Paint,
                                    QCoreApplication::applicationName());
}

QScrollArea* ScrollingView(TImage* image, QWidget* parent) {
    auto* view = new QScrollArea(parent);
    view->setFrameShape(QFrame::NoFrame);
    // the image takes the focus or not, and the keys that scroll come to the view through it
    view->setFocusPolicy(Qt::NoFocus);
    // The image grows with the view but not below its minimum size, and past that point the view
    // scrolls. setWidget also makes the view the image's owner.
    view->setWidgetResizable(true);
    view->setWidget(image);
    return view;
}

} // namespace mathpic::controls
