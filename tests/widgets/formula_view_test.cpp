// The formula widget: the renderer's picture and its size, drawn again for each change and
// at the screen's pixel ratio, and the message with its caret in place of a refused text.
#include "picture/renderer.h"
#include "support/child.h"
#include "widgets/formula_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using mathpic::picture::TRenderStyle;
using mathpic::widgets::TFormulaView;

TRenderStyle Green(int points) {
    TRenderStyle style;
    style.Points = points;
    style.FormulaColor = QColor(0, 128, 0);
    return style;
}

TEST(FormulaView, ShowsTheRenderersPictureAtItsSize) {
    TFormulaView view(Green(20));
    QSignalSpy changed(&view, &TFormulaView::Changed);
    view.setProperty("formula", QStringLiteral("summa(1/k^2,k=1,inf)"));
    view.setProperty("caption", QStringLiteral("Сумма: "));
    view.SetTail(QStringLiteral(" < 2"));
    EXPECT_EQ(changed.count(), 3);
    mathpic::picture::TRenderer renderer(Green(20));
    QImage expected = renderer.Render(u"summa(1/k^2,k=1,inf)", u"Сумма: ", u" < 2");
    EXPECT_TRUE(view.Error().isEmpty()) << view.Error().toStdString();
    EXPECT_EQ(view.Picture(), expected);
    EXPECT_EQ(view.sizeHint(), expected.size());
    EXPECT_EQ(view.minimumSizeHint(), expected.size());
    // made with all of it, the view shows the same
    TFormulaView made(Green(20), u"Сумма: "_s, u"summa(1/k^2,k=1,inf)"_s, u" < 2"_s);
    EXPECT_TRUE(made.Error().isEmpty()) << made.Error().toStdString();
    EXPECT_EQ(made.Picture(), expected);
    EXPECT_EQ(made.sizeHint(), expected.size());

    // what the widget paints is the picture, centred in a larger widget
    view.resize(expected.size() + QSize(40, 20));
    QImage grabbed = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.copy(QRect(QPoint(20, 10), expected.size())), expected);

    // a new style draws anew; it is a property like the texts
    view.setProperty("style", QVariant::fromValue(Green(30)));
    EXPECT_EQ(view.property("style").value<TRenderStyle>().Points, 30);
    EXPECT_GT(view.sizeHint().height(), expected.height());
    EXPECT_EQ(view.Picture(), mathpic::picture::TRenderer(Green(30)).Render(u"summa(1/k^2,k=1,inf)",
                                                                            u"Сумма: ", u" < 2"));
}

// Changed comes for a real change only: setting what is there already draws nothing again.
TEST(FormulaView, ChangedOnlyOnAChange) {
    TFormulaView view(Green(14), u"a: "_s, u"x+1"_s, u" ."_s);
    QSignalSpy changed(&view, &TFormulaView::Changed);
    view.SetFormula(u"x+1"_s);
    view.SetCaption(u"a: "_s);
    view.SetTail(u" ."_s);
    view.SetStyle(Green(14));
    view.SetFramed(false);
    view.Show(Green(14), u"a: "_s, u"x+1"_s, u" ."_s);
    view.setProperty("formula", u"x+1"_s);
    EXPECT_EQ(changed.count(), 0);
    view.SetFormula(u"x+2"_s);
    view.SetFramed(true);
    TRenderStyle other = Green(14);
    other.Background = Qt::yellow;
    view.SetStyle(other);
    view.Show(other, u"b: "_s, u"x+2"_s, u" ."_s);
    EXPECT_EQ(changed.count(), 4);
    // an error shown again is no change either
    view.SetFormula(u"x+)"_s);
    view.SetFormula(u"x+)"_s);
    EXPECT_EQ(changed.count(), 5);
}

TEST(FormulaView, RefusedTextShowsTheMessageAndACaret) {
    struct TCase {
        const char* Id;
        QString Formula;
        TRenderStyle Style;
        const char* Message;
        int Column;
    };
    TRenderStyle lenient;
    lenient.Strict = false;
    TRenderStyle english = lenient;
    english.Messages = mathpic::translator::TMessageLanguage::English;
    const TCase cases[] = {
        {"e1 unclosed", "a+(b", lenient, "Ожидается \")\" в позиции 5", 4},
        {"e2 stray bracket", "x+)", lenient, "Недопустимый символ в позиции 3", 2},
        {"e3 not read to its end", "2x+1", TRenderStyle{}, "Недопустимый символ в позиции 2", 1},
        {"e4 after a Greek sign", "α+)", lenient, "Недопустимый символ в позиции 3", 2},
        {"e5 after an operator", "a<=b+)", lenient, "Недопустимый символ в позиции 6", 5},
        {"e6 in English", "α<=β+(c", english, "\")\" expected at position 8", 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        TFormulaView view(c.Style);
        view.SetFormula(c.Formula);
        EXPECT_EQ(view.Error().toStdString(), c.Message);
        EXPECT_EQ(view.ErrorColumn(), c.Column);
        EXPECT_TRUE(view.Picture().isNull());
        // the text is drawn in the room it asks for
        view.resize(view.sizeHint());
        QImage grabbed = view.grab().toImage();
        int dark = 0;
        for (int y = 0; y < grabbed.height(); ++y)
            for (int x = 0; x < grabbed.width(); ++x)
                dark += qGray(grabbed.pixel(x, y)) < 100;
        EXPECT_GT(dark, 30);
        EXPECT_GT(view.sizeHint().width(), view.fontMetrics().horizontalAdvance(c.Message));
    }
    // the same formula read leniently is a picture again
    TFormulaView view;
    view.SetFormula("2x+1");
    ASSERT_FALSE(view.Error().isEmpty());
    view.SetStyle(lenient);
    EXPECT_TRUE(view.Error().isEmpty());
    EXPECT_EQ(view.ErrorColumn(), -1);
    EXPECT_EQ(view.Picture(), mathpic::picture::TRenderer(lenient).Render("2x+1"));
}

TEST(FormulaView, OtherFailuresAreShownToo) {
    TRenderStyle outOfRange;
    outOfRange.Points = 0;
    TFormulaView view(outOfRange);
    view.SetFormula("x");
    EXPECT_FALSE(view.Error().isEmpty());
    EXPECT_EQ(view.ErrorColumn(), -1);
    TRenderStyle huge;
    huge.Points = 240; // the largest font drawn at 1200 dpi is 245 points
    huge.Resolution = 1200;
    view.SetStyle(huge);
    view.SetFormula("a+b+c+d+e+f");
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_NE(view.Error().indexOf("pixels"), -1) << view.Error().toStdString();
    view.SetCaption(QStringLiteral("\u0378")); // a character no face has
    EXPECT_NE(view.Error().indexOf("caption"), -1) << view.Error().toStdString();
}

// Run in a child process with QT_SCALE_FACTOR=2 by the test after it.
TEST(FormulaViewRatio, ChildDrawsAtTheScreensRatio) {
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "run by the next test";
    TFormulaView view(Green(12));
    view.SetFormula("x^2/(1+x)");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    TRenderStyle dense = Green(12);
    dense.DevicePixelRatio = 2;
    QImage expected = mathpic::picture::TRenderer(dense).Render("x^2/(1+x)");
    EXPECT_EQ(view.Picture().devicePixelRatio(), 2.0);
    EXPECT_EQ(view.Picture(), expected);
    // the size hint is the logical picture, the layout at a ratio of 1, and so is what is shown
    const QSize single = mathpic::picture::TRenderer(Green(12)).Render("x^2/(1+x)").size();
    EXPECT_EQ(view.sizeHint(), single);
    EXPECT_EQ(view.Picture().deviceIndependentSize(), QSizeF(single));
    // a style's own ratio gives way to the screen's
    dense.DevicePixelRatio = 3;
    view.SetStyle(dense);
    EXPECT_EQ(view.Picture().devicePixelRatio(), 2.0);
    EXPECT_EQ(view.sizeHint(), single);
}

TEST(FormulaViewRatio, DenseScreenDrawsTheDensePicture) {
    testing_support::ExpectPassesInChild("FormulaViewRatio.ChildDrawsAtTheScreensRatio",
                                         {"QT_SCALE_FACTOR=2"});
}

// Run in a child process with QT_SCALE_FACTOR=2 by the test after it.
TEST(FormulaViewRatio, ChildShowsThePictureAtOneWhereTheDenseOneIsTooLarge) {
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "run by the next test";
    // wider than a picture may be at twice its pixels, not at once
    const QString wide = QStringLiteral("a+").repeated(1000) + u'a';
    const QImage single = mathpic::picture::TRenderer(Green(12)).Render(wide);
    ASSERT_LE(single.width(), mathpic::picture::kMaxSide);
    ASSERT_GT(2 * single.width(), mathpic::picture::kMaxSide);
    TFormulaView view(Green(12));
    view.SetFormula(wide);
    view.resize(300, single.height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    EXPECT_TRUE(view.Error().isEmpty()) << view.Error().toStdString();
    EXPECT_EQ(view.sizeHint(), single.size());
    EXPECT_EQ(view.Picture().devicePixelRatio(), 1.0);
    EXPECT_EQ(view.Picture(), single);
    // the middle of the picture is what the widget paints, each pixel doubled
    QImage grabbed = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(1);
    QImage middle = single.copy(QRect(-((300 - single.width()) / 2), 0, 300, single.height()));
    EXPECT_EQ(grabbed, middle.scaled(middle.size() * 2));
    // a formula that fits at the screen's ratio is drawn at it again
    view.SetFormula("x^2/(1+x)");
    EXPECT_EQ(view.Picture().devicePixelRatio(), 2.0);
}

TEST(FormulaViewRatio, DensePictureTooLargeFallsBackToTheSingleOne) {
    testing_support::TProcessResult child = testing_support::RunTestInChild(
        "FormulaViewRatio.ChildShowsThePictureAtOneWhereTheDenseOneIsTooLarge",
        {"QT_SCALE_FACTOR=2"});
    EXPECT_EQ(child.Status, 0) << child.Out.toStdString();
    EXPECT_TRUE(child.Out.contains("[  PASSED  ] 1 test")) << child.Out.toStdString();
}

} // namespace
