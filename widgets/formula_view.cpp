#include "formula_view.h"

#include "translator/expr_builder.h"
#include "translator/unicode_input.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mathpic::widgets {
namespace {

// Room around the error text.
constexpr int kTextMargin = 4;

// The resolution of a picture drawn at ratio device pixels to a widget pixel.
int DenseResolution(int resolution, qreal ratio) {
    if (!(ratio > 0)) ratio = 1;
    return int(std::lround(std::clamp(resolution * ratio, 24.0, 1200.0)));
}

// The index in text of its character number column, counting characters as written (a pair
// of surrogates is one).
qsizetype IndexOfCharacter(const QString& text, int column) {
    qsizetype at = 0;
    for (int c = 0; c < column && at < text.size(); ++c)
        at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return at;
}

} // namespace

TFormulaView::TFormulaView(QWidget* parent) : TFormulaView(picture::TRenderStyle{}, parent) {}

TFormulaView::TFormulaView(const picture::TRenderStyle& style, QWidget* parent)
    : TFormulaView(style, QString(), QString(), QString(), parent) {}

TFormulaView::TFormulaView(const picture::TRenderStyle& style, const QString& caption,
                           const QString& formula, const QString& tail, QWidget* parent)
    : QWidget(parent), FStyle(style), FFormula(formula), FCaption(caption), FTail(tail) {
    Redraw();
}

void TFormulaView::SetFormula(const QString& formula) {
    FFormula = formula;
    Redraw();
}

void TFormulaView::SetCaption(const QString& caption) {
    FCaption = caption;
    Redraw();
}

void TFormulaView::SetTail(const QString& tail) {
    FTail = tail;
    Redraw();
}

void TFormulaView::SetStyle(const picture::TRenderStyle& style) {
    FStyle = style;
    Redraw();
}

void TFormulaView::SetFramed(bool framed) {
    FStyle.Frame = framed;
    Redraw();
}

void TFormulaView::Show(const picture::TRenderStyle& style, const QString& caption,
                        const QString& formula, const QString& tail) {
    FStyle = style;
    FCaption = caption;
    FFormula = formula;
    FTail = tail;
    Redraw();
}

void TFormulaView::DrawAt(qreal ratio) const {
    if (!FPicture.isNull() && (FRatio == ratio || FRefusedRatio == ratio)) return;
    picture::TRenderStyle dense = FStyle;
    // at a ratio of 1 the style is drawn as it is, so one out of range is refused
    if (ratio != 1) dense.Resolution = DenseResolution(FStyle.Resolution, ratio);
    QImage image;
    try {
        image = picture::TRenderer(dense).Render(FFormula, FCaption, FTail);
    } catch (const picture::EPictureTooLarge&) {
        FRefusedRatio = ratio;
        throw;
    }
    image.setDevicePixelRatio(qreal(dense.Resolution) / FStyle.Resolution);
    FPicture = std::move(image);
    FRatio = ratio;
}

void TFormulaView::Redraw() {
    FError.clear();
    FErrorColumn = -1;
    FPicture = QImage();
    FRatio = 0;
    FRefusedRatio = 0;
    try {
        qreal ratio = devicePixelRatioF();
        if (ratio == 1) {
            DrawAt(1);
            FHint = FPicture.size();
        } else {
            picture::TPictureLayout layout =
                picture::TRenderer(FStyle).Layout(FFormula, FCaption, FTail);
            FHint = QSize(layout.Width, layout.Height);
            try {
                DrawAt(ratio);
            } catch (const picture::EPictureTooLarge&) {
                // too large only at the screen's ratio: the picture at a ratio of 1 is shown
                DrawAt(1);
            }
        }
    } catch (const translator::EIncorrectExpr& e) {
        FError = QString::fromUtf8(e.what());
        if (e.Position() >= 1)
            FErrorColumn =
                translator::WrittenColumn(FFormula.toStdString(), FStyle.Language, e.Position());
    } catch (const std::exception& e) {
        FError = QString::fromUtf8(e.what());
    } catch (...) {
        FError = QStringLiteral("the formula cannot be drawn");
    }
    if (!FError.isEmpty()) {
        FPicture = QImage();
        QFontMetrics metrics = fontMetrics();
        int width = 0;
        for (const QString& line : ErrorLines())
            width = std::max(width, metrics.horizontalAdvance(line));
        FHint = QSize(width, 3 * metrics.lineSpacing()) + QSize(2 * kTextMargin, 2 * kTextMargin);
    }
    updateGeometry();
    update();
    emit Changed();
}

const QImage& TFormulaView::Picture() const {
    if (FError.isEmpty()) {
        try {
            DrawAt(devicePixelRatioF());
        } catch (...) {
            // the ratio's picture is too large; the one there is stays
        }
    }
    return FPicture;
}

QSize TFormulaView::sizeHint() const {
    return FHint;
}

// The message, the formula with its control characters as blanks, and the caret line.
QStringList TFormulaView::ErrorLines() const {
    QString shown = FFormula;
    for (QChar& ch : shown)
        if (ch.unicode() < 0x20) ch = u' ';
    return {FError, shown, FErrorColumn >= 0 ? QStringLiteral("^") : QString()};
}

void TFormulaView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (FError.isEmpty()) {
        const QImage& image = Picture();
        if (image.isNull()) return;
        QSize logical = image.deviceIndependentSize().toSize();
        QPoint at((width() - logical.width()) / 2, (height() - logical.height()) / 2);
        painter.drawImage(at, image);
        return;
    }
    QStringList lines = ErrorLines();
    QFontMetrics metrics = fontMetrics();
    int x = kTextMargin, y = kTextMargin + metrics.ascent();
    painter.setPen(QColor(160, 0, 0));
    painter.drawText(x, y, lines[0]);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(x, y + metrics.lineSpacing(), lines[1]);
    if (FErrorColumn >= 0) {
        int caretX =
            x + metrics.horizontalAdvance(lines[1].left(IndexOfCharacter(lines[1], FErrorColumn)));
        painter.drawText(caretX, y + 2 * metrics.lineSpacing(), lines[2]);
    }
}

void TFormulaView::changeEvent(QEvent* event) {
    // the error text is measured in the widget's font
    if (event->type() == QEvent::FontChange && !FError.isEmpty()) Redraw();
    QWidget::changeEvent(event);
}

} // namespace mathpic::widgets