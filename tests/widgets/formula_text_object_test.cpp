// Formulas inside text: the handler sets a formula on the baseline of the text around it, in
// the text's size, gives the line room above and below for it, draws it at the painter's
// device pixel ratio, and shows a refused formula as written.
#include "picture/renderer.h"
#include "widgets/formula_text_object.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

using mathpic::widgets::TFormulaTextObject;

// A document of one line: the text "H", then each formula followed by an "H".
struct TLine {
    QTextDocument Document;
    std::vector<int> FormulaAt;

    explicit TLine(std::initializer_list<QString> formulas) {
        QFont font("DejaVu Sans");
        font.setPixelSize(24);
        Document.setDefaultFont(font);
        Document.setDocumentMargin(10);
        TFormulaTextObject::Install(&Document);
        QTextCursor cursor(&Document);
        cursor.insertText("H");
        for (const QString& formula : formulas) {
            FormulaAt.push_back(cursor.position());
            TFormulaTextObject::Insert(cursor, formula);
            cursor.insertText("H");
        }
    }
    QTextLine Line() { return Document.begin().layout()->lineAt(0); }
    // The text's baseline, in document coordinates.
    qreal Baseline() {
        return Document.documentLayout()->blockBoundingRect(Document.begin()).top() + Line().y() +
               Line().ascent();
    }
    // Columns [left, right) of the character at position.
    std::pair<int, int> Columns(int position) {
        qreal left = Document.documentLayout()->blockBoundingRect(Document.begin()).left();
        return {int(std::floor(left + Line().cursorToX(position))),
                int(std::ceil(left + Line().cursorToX(position + 1)))};
    }
    QImage Paint(qreal ratio) {
        QSizeF size = Document.size();
        QImage image((size * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        Document.drawContents(&painter);
        return image;
    }
};

// The last row, in device pixels, holding a pixel darker than half grey within the columns.
int LastInkRow(const QImage& image, std::pair<int, int> columns, qreal ratio) {
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(columns.first * ratio); x < int(columns.second * ratio); ++x)
            if (x >= 0 && x < image.width() && qGray(image.pixel(x, y)) < 128) last = y;
    return last;
}

TEST(FormulaTextObject, FormulaStandsOnTheTextsBaseline) {
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TLine line({"x", "a/b+x"});
        QImage image = line.Paint(ratio);
        int baseline = int(std::lround(line.Baseline() * ratio));
        // the letters of the text and the x of the formula end on the row above the baseline
        int text = LastInkRow(image, line.Columns(0), ratio);
        int formula = LastInkRow(image, line.Columns(line.FormulaAt[0]), ratio);
        EXPECT_NEAR(text + 1, baseline, ratio);
        EXPECT_EQ(formula, text);
        // the fraction's denominator hangs below the baseline, within the line
        int fraction = LastInkRow(image, line.Columns(line.FormulaAt[1]), ratio);
        EXPECT_GT(fraction, baseline + 2 * ratio);
        QTextLine textLine = line.Line();
        EXPECT_LE(fraction, (line.Baseline() + textLine.descent()) * ratio);
    }
}

// The line gets the formula's ascent and depth, in the size of the text: 24 pixels are 18 pt.
TEST(FormulaTextObject, LineHasRoomForTheFormula) {
    TLine line({"summa(1/k^2,k=1,n)"});
    mathpic::picture::TRenderStyle style = TFormulaTextObject::InlineStyle();
    style.Points = 18;
    mathpic::picture::TPictureLayout layout =
        mathpic::picture::TRenderer(style).Layout("summa(1/k^2,k=1,n)");
    QTextLine textLine = line.Line();
    EXPECT_GE(textLine.ascent(), layout.Ascent);
    EXPECT_GE(textLine.descent(), layout.Depth);
    EXPECT_GE(textLine.naturalTextWidth(), layout.Width);
}

// A formula no taller than the text beside it leaves the line as tall as the text alone; a
// formula with no text beside it in its line gets the room it needs itself.
TEST(FormulaTextObject, SmallFormulaKeepsTheLinesHeight) {
    TLine line({"x", "a"});
    QTextDocument plain;
    plain.setDefaultFont(line.Document.defaultFont());
    plain.setPlainText("HxHaH");
    plain.size();
    QTextLine text = plain.begin().layout()->lineAt(0);
    EXPECT_DOUBLE_EQ(line.Line().ascent(), text.ascent());
    EXPECT_DOUBLE_EQ(line.Line().descent(), text.descent());

    for (const QString& formula : {QString("x"), QString("a/b")}) {
        QTextDocument alone;
        alone.setDefaultFont(line.Document.defaultFont());
        TFormulaTextObject::Install(&alone);
        QTextCursor cursor(&alone);
        TFormulaTextObject::Insert(cursor, formula);
        cursor.insertText("H");
        TFormulaTextObject::Insert(cursor, formula); // between text and the block's end
        alone.size();
        mathpic::picture::TRenderStyle style = TFormulaTextObject::InlineStyle();
        style.Points = 18;
        mathpic::picture::TPictureLayout layout =
            mathpic::picture::TRenderer(style).Layout(formula);
        QTextLine own = alone.begin().layout()->lineAt(0);
        EXPECT_GE(own.ascent(), layout.Ascent) << formula.toStdString();
        EXPECT_GE(own.descent(), layout.Depth) << formula.toStdString();
    }
}

// Formulas in text are set inline, as TeX sets math in a paragraph: the sum's limits beside
// it, so the line needs less height than the displayed sum.
TEST(FormulaTextObject, FormulasAreSetInline) {
    mathpic::picture::TRenderStyle style = TFormulaTextObject::InlineStyle();
    style.Language = mathpic::translator::TInputLanguage::Tex;
    const QString sum = R"(\sum_{k=1}^n \frac{1}{k^2})";
    QTextDocument document;
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    document.setDefaultFont(font);
    TFormulaTextObject::Install(&document, style);
    QTextCursor cursor(&document);
    TFormulaTextObject::Insert(cursor, sum);
    document.size(); // laid out
    QTextLine line = document.begin().layout()->lineAt(0);
    style.Points = 12;
    style.Resolution = document.documentLayout()->paintDevice()
                           ? document.documentLayout()->paintDevice()->logicalDpiY()
                           : 96;
    mathpic::picture::TPictureLayout inlined = mathpic::picture::TRenderer(style).Layout(sum);
    style.Inline = false;
    mathpic::picture::TPictureLayout displayed = mathpic::picture::TRenderer(style).Layout(sum);
    ASSERT_LT(inlined.Height, displayed.Height);
    EXPECT_NEAR(line.naturalTextWidth(), inlined.Width, 1);
    EXPECT_GE(line.ascent(), inlined.Ascent);
    EXPECT_LT(line.ascent() + line.descent(), displayed.Ascent + displayed.Depth);
}

// A formula the renderer refuses is shown as written, in the text's font, in red.
TEST(FormulaTextObject, RefusedFormulaIsShownAsWritten) {
    TLine line({"x+)"});
    QImage image = line.Paint(1);
    auto [left, right] = line.Columns(line.FormulaAt[0]);
    EXPECT_NEAR(right - left, QFontMetricsF(line.Document.defaultFont()).horizontalAdvance("x+)"),
                2);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            red += qRed(image.pixel(x, y)) > 120 && qGreen(image.pixel(x, y)) < 60;
    EXPECT_GT(red, 10);
}

// HTML images of the "mathpic:" scheme become formulas, in a text edit and in a label.
TEST(FormulaTextObject, ImagesOfTheSchemeBecomeFormulas) {
    QTextEdit edit;
    edit.setHtml("a <img src=\"mathpic:x%5E2\"> b <img src=\"other.png\">");
    QTextDocument copy;
    copy.setHtml(edit.toHtml());
    EXPECT_EQ(TFormulaTextObject::Convert(&copy), 1);
    TFormulaTextObject::Install(edit.document()); // converts what the document holds
    EXPECT_EQ(TFormulaTextObject::Convert(edit.document()), 0);
    QTextCursor cursor(edit.document());
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().objectType(), TFormulaTextObject::kObjectType);
    EXPECT_EQ(cursor.charFormat().property(TFormulaTextObject::kFormulaProperty).toString(), "x^2");
    QLabel plain("x");
    EXPECT_EQ(TFormulaTextObject::Install(&plain), nullptr);
    QLabel label("<p>a <img src=\"mathpic:1/2\"> b</p>");
    label.setTextFormat(Qt::RichText);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    ASSERT_NE(TFormulaTextObject::Install(&label), nullptr);
    QTextDocument* document = label.findChild<QTextDocument*>();
    ASSERT_NE(document, nullptr);
    cursor = QTextCursor(document);
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().property(TFormulaTextObject::kFormulaProperty).toString(), "1/2");
}

// The formula at a character of document, empty when it holds none.
QString FormulaAt(QTextDocument* document, int position) {
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    QTextCharFormat format = cursor.charFormat();
    if (format.objectType() != TFormulaTextObject::kObjectType) return {};
    return format.property(TFormulaTextObject::kFormulaProperty).toString();
}

// Images the document receives after the handler is installed become formulas as they
// arrive, and an undo takes an image and its conversion back as one step.
TEST(FormulaTextObject, ImagesArrivingLaterBecomeFormulas) {
    QTextEdit edit;
    TFormulaTextObject::Install(edit.document());
    edit.setHtml("a <img src=\"mathpic:x%5E2\"> b");
    EXPECT_EQ(FormulaAt(edit.document(), 2), "x^2");
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(" c <img src=\"mathpic:1/2\">");
    const int half = edit.document()->characterCount() - 2;
    EXPECT_EQ(FormulaAt(edit.document(), half), "1/2");
    edit.document()->undo();
    EXPECT_EQ(edit.document()->toPlainText(),
              QString("a ") + QChar(QChar::ObjectReplacementCharacter) + " b");
    edit.document()->redo();
    EXPECT_EQ(FormulaAt(edit.document(), half), "1/2");
    EXPECT_EQ(TFormulaTextObject::Convert(edit.document()), 0); // nothing was left as an image
}

// A label takes the formulas of its text, with room for them in its height, and those of
// each later setText.
TEST(FormulaTextObject, LabelFollowsItsText) {
    QLabel label("<p>a <img src=\"mathpic:SUM(k=1,n,1/k%5E2)\"> c</p>");
    label.setTextFormat(Qt::RichText);
    const int imageHeight = label.sizeHint().height(); // measured with the image, not shown
    ASSERT_NE(TFormulaTextObject::Install(&label), nullptr);
    QTextDocument* document = label.findChild<QTextDocument*>();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FormulaAt(document, 2), "SUM(k=1,n,1/k^2)");
    const int formulaHeight = label.sizeHint().height();
    EXPECT_GT(formulaHeight, imageHeight + 10);
    label.setText("<p>a <img src=\"mathpic:x\"> c</p>");
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_EQ(FormulaAt(label.findChild<QTextDocument*>(), 2), "x");
    EXPECT_LT(label.sizeHint().height(), formulaHeight - 10);
}

// A label that shows plain text, an empty one too, takes the formulas of its next rich text,
// in the new document it makes for it.
TEST(FormulaTextObject, LabelFollowsItsTextThroughPlainText) {
    QLabel label;
    EXPECT_EQ(TFormulaTextObject::Install(&label), nullptr);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    for (const char* formula : {"a/b", "x^2"}) {
        label.setText("just words");
        QCoreApplication::processEvents();
        label.setText(QString("<p>a <img src=\"mathpic:%1\"> c</p>").arg(formula));
        QCoreApplication::processEvents();
        QTextDocument* document = label.findChild<QTextDocument*>();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(FormulaAt(document, 2), formula);
    }
}

} // namespace
