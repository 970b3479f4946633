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

// The ratio a picture is drawn at for a screen of ratio device pixels to a widget pixel.
double PictureRatio(qreal ratio) {
    if (!(ratio > 0)) return 1;
    return std::clamp(double(ratio), 0.25, 16.0);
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
    if (formula == FFormula) return;
    FFormula = formula;
    Redraw();
}

void TFormulaView::SetCaption(const QString& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    Redraw();
}

void TFormulaView::SetTail(const QString& tail) {
    if (tail == FTail) return;
    FTail = tail;
    Redraw();
}

void TFormulaView::SetStyle(const picture::TRenderStyle& style) {
    if (style == FStyle) return;
    FStyle = style;
    Redraw();
}

void TFormulaView::SetFramed(bool framed) {
    if (framed == FStyle.Frame) return;
    FStyle.Frame = framed;
    Redraw();
}

void TFormulaView::Show(const picture::TRenderStyle& style, const QString& caption,
                        const QString& formula, const QString& tail) {
    if (style == FStyle && caption == FCaption && formula == FFormula && tail == FTail) return;
    FStyle = style;
    FCaption = caption;
    FFormula = formula;
    FTail = tail;
    Redraw();
}

void TFormulaView::DrawAt(qreal ratio) const {
    if (!FPicture.isNull() && (FRatio == ratio || FRefusedRatio == ratio)) return;
    picture::TRenderStyle dense = FStyle;
    dense.DevicePixelRatio = PictureRatio(ratio);
    QImage image;
    try {
        image = picture::TRenderer(dense).Render(FFormula, FCaption, FTail);
    } catch (const picture::EPictureTooLarge&) {
        FRefusedRatio = ratio;
        throw;
    }
    FPicture = std::move(image);
    FRatio = ratio;
}

// The hint is the layout, in logical pixels at every ratio; the picture is drawn from that
// same layout at the screen's ratio.
void TFormulaView::Redraw() {
    FError.clear();
    FErrorColumn = -1;
    FPicture = QImage();
    FRatio = 0;
    FRefusedRatio = 0;
    try {
        qreal ratio = devicePixelRatioF();
        picture::TRenderStyle dense = FStyle;
        dense.DevicePixelRatio = PictureRatio(ratio);
        try {
            picture::TRenderedPicture drawn =
                picture::TRenderer(dense).RenderWithLayout(FFormula, FCaption, FTail);
            FPicture = std::move(drawn.Image);
            FRatio = ratio;
            FHint = QSize(drawn.Layout.Width, drawn.Layout.Height);
        } catch (const picture::EPictureTooLarge&) {
            if (dense.DevicePixelRatio == 1) throw;
            // too large only at the screen's ratio: the picture at a ratio of 1 is shown
            FRefusedRatio = ratio;
            DrawAt(1);
            FHint = FPicture.size();
        }
    } catch (const translator::EIncorrectExpr& e) {
        FError = QString::fromUtf8(e.what());
        if (e.Position() >= 1) FErrorColumn = e.Position() - 1; // code points of the formula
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
    Q_EMIT Changed();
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