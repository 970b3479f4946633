// The wizard window driven on the offscreen platform as a person drives it: page layout, the
// order of the checks and their messages, the fields of the time-constant pages, going back and
// forth by buttons and keys, where the keys go on each page, closing, resizing, and the result
// picture on its grey field.
#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "fractor/form_peer.h"
#include "fractor/wizard_window.h"

#include "support/dialogs.h"
#include "support/person.h"
#include "support/pictures.h"
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fractor::TForm1;
using fractor::TStep;
using mathpic::controls::TMeEdit;
using mathpic::controls::TMessageIcon;
using testing_support::Click;
using testing_support::FirstDifference;
using testing_support::Focus;
using testing_support::PasteInto;
using testing_support::Press;
using testing_support::Settle;
using testing_support::Type;
using testing_support::TypeInto;

using testing_support::TMessage;
using TMessageRecorder = testing_support::TDialogs;

// What the result page must show: the framed result picture at the centre of its grey field.
QImage ExpectedField(int w, int h, const std::string& formula) {
    // The reference is drawn by calling ResultPicture directly. A match therefore shows that the
    // page holds this formula's picture in the right place, not that the drawing itself is right;
    // ResultPictureHasItsFrameAndTheCaption looks at the pixels for that.
    return testing_support::ExpectedField(QSize(w, h), fractor::ResultPicture(formula));
}

// The widget's place in the window.
QRect InWindow(const QWidget* widget) {
    // geometry() is relative to the parent, so widgets lying on different panels can be compared
    // only after mapping both to window coordinates.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Gives each test a fresh, shown and active window on the first page, and steps that drive it
// through its own buttons and fields. A test can therefore start from the creation defaults "1",
// "1" and "1.0" and a page step of Orders.
class FractorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Form = std::make_unique<TForm1>();
        Peer = std::make_unique<fractor::TForm1TestPeer>(*Form);
        Form->show();
        Form->activateWindow();
        // Keyboard focus belongs to the active window, so the tests that press keys or ask for the
        // focus need this wait. A fatal failure in SetUp also skips the test body, so no test runs
        // on an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // The same button is the exit on the result page, so one more Next() there closes the window.
    void Next() { Click(Peer->SpeedButton1()); }
    // On the first page this button cancels, so Back() closes the window there instead of turning
    // a page.
    void Back() { Click(Peer->SpeedButton2()); }

    // Expects the Orders page to be shown. The outcome is not checked here: a refused value leaves
    // the window on that page, and it is up to the caller to look at the step or at the new
    // fields.
    void EnterFirstPage(const QString& den, const QString& num, const QString& gain) {
        TypeInto(Peer->DenOrderEdit(), den);
        TypeInto(Peer->NumOrderEdit(), num);
        TypeInto(Peer->GainEdit(), gain);
        Next();
    }
    static void Fill(const std::vector<TMeEdit*>& fields, const QStringList& values) {
        // A fatal assertion returns only from the function it stands in. On a count mismatch
        // nothing is typed and the test is marked failed, but the caller carries on.
        ASSERT_EQ(fields.size(), std::size_t(values.size()));
        for (std::size_t k = 0; k < fields.size(); ++k)
            TypeInto(fields[k], values[int(k)]);
    }
    // Orders, denominator and numerator constants typed in, "Далее" clicked after each page.
    void ReachResult(const QString& den, const QString& num, const QString& gain,
                     const QStringList& denValues, const QStringList& numValues) {
        // Must start on the Orders page. The step is asserted after each click because the field
        // lists used next exist only once their page has been built. A failure leaves this helper
        // early but not the calling test.
        EnterFirstPage(den, num, gain);
        ASSERT_EQ(Peer->Step(), TStep::DenConstants);
        Fill(Peer->DenEdits(), denValues);
        Next();
        ASSERT_EQ(Peer->Step(), TStep::NumConstants);
        Fill(Peer->NumEdits(), numValues);
        Next();
        ASSERT_EQ(Peer->Step(), TStep::Result);
    }

    QScrollArea* ImageView() const {
        // A scroll area keeps its widget inside a viewport, so the area is two parents above the
        // picture. The cast gives null if that grandparent is some other kind of widget.
        return qobject_cast<QScrollArea*>(Peer->Image1()->parentWidget()->parentWidget());
    }

    // The page area at the creation size only: 576 high less the 76 of the button strip leaves
    // 500. Tests that resize the window work out their own rectangles.
    QRect Client() const { return QRect(0, 0, 519, 500); }

    // Members are destroyed in reverse order, so the peer goes before the form it refers to, and
    // the recorder is still there while the window is torn down.
    TMessageRecorder Recorder;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<fractor::TForm1TestPeer> Peer;
};

// Pins the exact starting layout and texts that later tests build on; a deliberate change to the
// form's geometry has to be followed here and in Client().
TEST_F(FractorWindow, FirstPageAtCreation) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Разложение на простые дроби"));
    EXPECT_EQ(Form->size(), QSize(519, 576));
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    EXPECT_TRUE(Peer->DenEdits().empty());
    EXPECT_TRUE(Peer->NumEdits().empty());

    EXPECT_TRUE(Peer->Panel1()->isVisible());
    EXPECT_EQ(Peer->Panel1()->geometry(), Client());
    EXPECT_EQ(Peer->Panel2()->geometry(), QRect(0, 500, 519, 76));
    // Leaves a right margin of 519 - 347 - 161 = 11, the margin the resize test expects to be kept
    // at other widths.
    EXPECT_EQ(Peer->SpeedButton1()->geometry(), QRect(347, 9, 161, 57));
    EXPECT_EQ(Peer->SpeedButton2()->geometry(), QRect(8, 9, 161, 57));
    EXPECT_TRUE(Peer->Panel3()->isHidden());
    EXPECT_TRUE(Peer->Panel4()->isHidden());
    EXPECT_TRUE(Peer->Panel5()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(Peer->Label1()->text(), QStringLiteral("Введите порядок знаменателя"));
    EXPECT_EQ(Peer->Label2()->text(), QStringLiteral("Введите порядок чилителя"));
    EXPECT_EQ(Peer->Label3()->text(), QStringLiteral("Введите коэфициент усиления:"));
    EXPECT_EQ(Peer->Label4()->text(), QStringLiteral("Введите постоянные времени знаменателя:"));
    EXPECT_EQ(Peer->Label5()->text(), QStringLiteral("Введите постоянные времени числителя:"));

    struct TField {
        TMeEdit* Edit;
        int Top;
        int Mode;
        const char* Text;
    };
    for (const TField& f :
         {TField{Peer->DenOrderEdit(), 29, 2, "1"}, TField{Peer->NumOrderEdit(), 77, 2, "1"},
          TField{Peer->GainEdit(), 125, 0, "1.0"}}) {
        // The three fields are 48 apart (29, 77, 125), so the top alone tells which one failed.
        SCOPED_TRACE(f.Top);
        EXPECT_EQ(f.Edit->parentWidget(), Peer->Panel1());
        EXPECT_EQ(f.Edit->x(), 32);
        EXPECT_EQ(f.Edit->y(), f.Top);
        EXPECT_EQ(f.Edit->width(), 200);
        EXPECT_EQ(f.Edit->Mode(), f.Mode);
        EXPECT_EQ(f.Edit->text(), QString::fromUtf8(f.Text));
        EXPECT_TRUE(f.Edit->isVisible());
    }
    // Asks for an ancestor, not the parent, because the scroll area and its viewport lie between
    // the panel and the picture.
    EXPECT_TRUE(Peer->Panel5()->isAncestorOf(Peer->Image1()));
    // Two less than the 519 by 500 page in both directions; the resize test finds the same
    // difference at 700 by 574.
    EXPECT_EQ(Peer->Image1()->geometry(), QRect(0, 0, 517, 498));
    // The keys go to the first field.
    EXPECT_EQ(Focus(), Peer->DenOrderEdit());
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The labels stand where the form puts them and are never narrower than their text.
TEST_F(FractorWindow, LabelsShowTheirWholeText) {
    struct TPlace {
        QLabel* Label;
        int Top;
        int Width;
    };
    for (const TPlace& p : {TPlace{Peer->Label1(), 16, 157}, TPlace{Peer->Label2(), 64, 136},
                            TPlace{Peer->Label3(), 112, 159}, TPlace{Peer->Label4(), 16, 226},
                            TPlace{Peer->Label5(), 16, 211}}) {
        SCOPED_TRACE(p.Label->text().toStdString());
        EXPECT_EQ(p.Label->pos(), QPoint(32, p.Top));
        // The listed width is a lower bound, not an exact value, because the text's real width
        // depends on the font in use. The next check measures it with the label's own metrics.
        EXPECT_GE(p.Label->width(), p.Width);
        EXPECT_GE(p.Label->width(), p.Label->fontMetrics().horizontalAdvance(p.Label->text()));
    }
}

// A bad first page: the message of the first failing check only, the failed value reset to
// its default, the values read before it kept, those after it not read.
struct TFirstPageCase {
    const char* Id;
    const char* Den;
    const char* Num;
    const char* Gain;
    const char* Message;
    // The data expected after the refusal: the typed value where a check passed, the default 1
    // where it failed, and the planted 7 where it was not reached. Den "3" with Num "9" gives 3, 1
    // and 7.0.
    int DenOrder;
    int NumOrder;
    double GainValue;
};

class FractorFirstPage : public FractorWindow,
                         public ::testing::WithParamInterface<TFirstPageCase> {};

// Plants known data, fills the page with one bad combination and clicks forward once. It then
// checks the message, what was written to the data, and that the window did not move on.
TEST_P(FractorFirstPage, ShowsTheFirstFailureAndStays) {
    const TFirstPageCase& c = GetParam();
    // Values that no check writes unless it runs.
    Peer->Data().DenOrder = 7;
    // 7 is neither typed nor a default in any case of the table, so a 7 found afterwards shows
    // that the value was left alone.
    Peer->Data().NumOrder = 7;
    Peer->Data().Gain = 7.0;
    TypeInto(Peer->DenOrderEdit(), c.Den);
    // A text the keys cannot enter, as the program may set it.
    if (Peer->DenOrderEdit()->text() != c.Den) Peer->DenOrderEdit()->setText(c.Den);
    TypeInto(Peer->NumOrderEdit(), c.Num);
    TypeInto(Peer->GainEdit(), c.Gain);
    Next();

    // Exactly one, even when several fields are bad: with "0", "0", "0" only the denominator is
    // reported.
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    const TMessage& m = Recorder.Messages[0];
    EXPECT_EQ(m.Owner, Form.get());
    EXPECT_EQ(m.Caption, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(m.Text, QString::fromUtf8(c.Message));
    EXPECT_EQ(m.Icon, TMessageIcon::Information);

    EXPECT_EQ(Peer->Data().DenOrder, c.DenOrder);
    EXPECT_EQ(Peer->Data().NumOrder, c.NumOrder);
    EXPECT_EQ(Peer->Data().Gain, c.GainValue);
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    EXPECT_TRUE(Peer->DenEdits().empty());
    // The empty list above covers only the form's own bookkeeping; searching the panel also
    // catches a field widget that was created but not listed.
    EXPECT_TRUE(Peer->Panel3()->findChildren<TMeEdit*>().isEmpty());
    EXPECT_TRUE(Peer->Panel1()->isVisible());
    EXPECT_TRUE(Peer->Panel3()->isHidden());
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Отмена"));
    // The fields keep what the user typed.
    EXPECT_EQ(Peer->DenOrderEdit()->text(), QString::fromUtf8(c.Den));
}

const char* const kDenMessage = "Не верно задан порядок знаменателя";
const char* const kNumMessage = "Не верно задан порядок числителя";
const char* const kGainMessage = "Не верно задан коэфициент усиления";

// Seven cases fail at the denominator order, three at the numerator order and four at the gain. 0
// and 9 lie just outside the accepted orders 1 to 8, and 99999999999 does not fit a 32-bit int.
// Cases with two or more bad values pin the order of the checks. The Id becomes part of the test
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FractorFirstPage,
    ::testing::Values(TFirstPageCase{"DenEmpty", "", "1", "1.0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenZero", "0", "1", "1.0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenNine", "9", "1", "1.0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenHuge", "99999999999", "1", "1.0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenNotANumber", "2x", "1", "1.0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenBeforeGain", "9", "1", "0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"DenBeforeNum", "0", "0", "0", kDenMessage, 1, 7, 7.0},
                      TFirstPageCase{"NumEmpty", "3", "", "1.0", kNumMessage, 3, 1, 7.0},
                      TFirstPageCase{"NumZero", "3", "0", "1.0", kNumMessage, 3, 1, 7.0},
                      TFirstPageCase{"NumNine", "3", "9", "0", kNumMessage, 3, 1, 7.0},
                      TFirstPageCase{"GainZero", "3", "2", "0", kGainMessage, 3, 2, 1.0},
                      TFirstPageCase{"GainZeroPointZero", "3", "2", "0.0", kGainMessage, 3, 2, 1.0},
                      TFirstPageCase{"GainEmpty", "3", "2", "", kGainMessage, 3, 2, 1.0},
                      TFirstPageCase{"GainLonePoint", "3", "2", ".", kGainMessage, 3, 2, 1.0}),
    [](const auto& info) { return std::string(info.param.Id); });

// 8 is the largest order the first page accepts, so this is the tallest column of fields a page
// can hold.
TEST_F(FractorWindow, EightDenominatorFieldsDownThePage) {
    EnterFirstPage("8", "1", "1.0");
    ASSERT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    EXPECT_EQ(Peer->Data().DenOrder, 8);
    ASSERT_EQ(Peer->DenEdits().size(), 8u);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        TMeEdit* e = Peer->DenEdits()[std::size_t(k)];
        EXPECT_EQ(e->parentWidget(), Peer->Panel3());
        // Fields start at 29 and go down in steps of 32, so the last one, k = 7, stands at 29 +
        // 224 = 253.
        EXPECT_EQ(e->geometry().topLeft(), QPoint(32, 29 + 32 * k));
        EXPECT_EQ(e->width(), 200);
        EXPECT_EQ(e->Mode(), 0);
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
        EXPECT_TRUE(e->isVisible());
    }
    EXPECT_EQ(Peer->DenEdits().back()->y(), 253);
    EXPECT_TRUE(Peer->Panel1()->isHidden());
    EXPECT_TRUE(Peer->Panel3()->isVisible());
    EXPECT_EQ(Peer->Panel3()->geometry(), Client());
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Назад"));
    EXPECT_EQ(Form->focusWidget(), Peer->DenEdits().front());
}

// A time-constant field that is zero or not a number stops the page with its own number.
struct TConstantCase {
    const char* Id;
    bool Denominator; // the failing page
    // Only the values of the failing page; when that is the numerator page, the denominator gets
    // 1, 2, 3 so that it passes.
    QStringList Values;
    int Bad; // 1-based
};

class FractorConstants : public FractorWindow,
                         public ::testing::WithParamInterface<TConstantCase> {};

// Both orders are 3, so one three-value list fits either page. The denominator page has to be
// passed first to reach the numerator's, because its fields are built by that step.
TEST_P(FractorConstants, NamesTheFirstBadField) {
    const TConstantCase& c = GetParam();
    EnterFirstPage("3", "3", "1.0");
    if (!c.Denominator) {
        Fill(Peer->DenEdits(), {"1", "2", "3"});
        Next();
        ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    }
    Fill(c.Denominator ? Peer->DenEdits() : Peer->NumEdits(), c.Values);
    Next();

    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Owner, Form.get());
    EXPECT_EQ(Recorder.Messages[0].Caption, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(Recorder.Messages[0].Text,
              QStringLiteral("Не верно введен коэфициент №") + QString::number(c.Bad));
    EXPECT_EQ(Recorder.Messages[0].Icon, TMessageIcon::Information);
    if (c.Denominator) {
        EXPECT_EQ(Peer->Step(), TStep::DenConstants);
        // An empty list shows that the refusal came before the numerator page was built, not just
        // before it was shown.
        EXPECT_TRUE(Peer->NumEdits().empty());
        EXPECT_TRUE(Peer->Panel3()->isVisible());
        EXPECT_TRUE(Peer->Panel4()->isHidden());
    } else {
        EXPECT_EQ(Peer->Step(), TStep::NumConstants);
        EXPECT_TRUE(Peer->Panel4()->isVisible());
        EXPECT_TRUE(Peer->Panel5()->isHidden());
        EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    }
    // The fields before the bad one were read and stored, the bad one as 0.
    const auto& stored = c.Denominator ? Peer->Data().DenConst : Peer->Data().NumConst;
    // The stored constants are counted from 1 while Values counts from 0. For "1", "2", "" the bad
    // field is 3, so stored[1] is 1, stored[2] is 2 and stored[3] is 0.
    for (int k = 1; k < c.Bad; ++k)
        EXPECT_EQ(stored[std::size_t(k)], c.Values[k - 1].toDouble());
    EXPECT_EQ(stored[std::size_t(c.Bad)], 0.0);
}

// Covers a bad field in each position, left at its default, emptied, zero or a lone point. "1",
// "0", "0" has two bad fields and must name number 2, the first of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FractorConstants,
    ::testing::Values(TConstantCase{"DenFirstLeftAtDefault", true, {"0.0", "2", "3"}, 1},
                      TConstantCase{"DenSecondLeftAtDefault", true, {"1", "0.0", "3"}, 2},
                      TConstantCase{"DenThirdEmpty", true, {"1", "2", ""}, 3},
                      TConstantCase{"DenSecondBeforeThird", true, {"1", "0", "0"}, 2},
                      TConstantCase{"NumFirstZero", false, {"0", "2", "3"}, 1},
                      TConstantCase{"NumThirdLeftAtDefault", false, {"1", "2", "0.0"}, 3},
                      TConstantCase{"NumSecondLonePoint", false, {"1", ".", "3"}, 2}),
    [](const auto& info) { return std::string(info.param.Id); });

// Going back from the denominator page destroys its fields but keeps the orders, and going forward
// builds new fields for whatever order is then entered.
TEST_F(FractorWindow, BackFromTheDenominatorPageAndForwardGivesFreshFields) {
    EnterFirstPage("3", "1", "1.0");
    ASSERT_EQ(Peer->DenEdits().size(), 3u);
    TypeInto(Peer->DenEdits()[0], "5");
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching a dangling pointer.
    QPointer<TMeEdit> old = Peer->DenEdits()[0];

    Back();
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    EXPECT_TRUE(Peer->DenEdits().empty());
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(Peer->Panel3()->findChildren<TMeEdit*>().isEmpty());
    EXPECT_TRUE(Peer->Panel3()->isHidden());
    EXPECT_TRUE(Peer->Panel1()->isVisible());
    EXPECT_EQ(Peer->Panel1()->geometry(), Client());
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(Form->focusWidget(), Peer->DenOrderEdit());
    EXPECT_EQ(Peer->DenOrderEdit()->text(), QStringLiteral("3"));

    TypeInto(Peer->DenOrderEdit(), "2");
    Next();
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    ASSERT_EQ(Peer->DenEdits().size(), 2u);
    // Counts the widgets really on the panel: three fields left over from the first visit would
    // make this 5 instead of 2.
    EXPECT_EQ(Peer->Panel3()->findChildren<TMeEdit*>().size(), 2);
    for (TMeEdit* e : Peer->DenEdits())
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Back drops the fields of the page being left and keeps those of the page returned to, so the
// denominator values survive while the numerator ones do not.
TEST_F(FractorWindow, BackFromTheNumeratorPageKeepsTheDenominatorFields) {
    EnterFirstPage("2", "2", "1.0");
    Fill(Peer->DenEdits(), {"1", "2"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    ASSERT_EQ(Peer->NumEdits().size(), 2u);
    // A value other than the default, so that finding "0.0" after the way back and forth shows the
    // field was built anew.
    TypeInto(Peer->NumEdits()[1], "4");

    Back();
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    EXPECT_TRUE(Peer->NumEdits().empty());
    EXPECT_TRUE(Peer->Panel4()->findChildren<TMeEdit*>().isEmpty());
    EXPECT_TRUE(Peer->Panel4()->isHidden());
    EXPECT_TRUE(Peer->Panel3()->isVisible());
    EXPECT_EQ(Peer->Panel3()->geometry(), Client());
    ASSERT_EQ(Peer->DenEdits().size(), 2u);
    EXPECT_EQ(Peer->DenEdits()[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(Peer->DenEdits()[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(Form->focusWidget(), Peer->DenEdits()[0]);
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Назад"));

    // The kept values 1 and 2 pass the checks again without being retyped.
    Next();
    ASSERT_EQ(Peer->NumEdits().size(), 2u);
    for (TMeEdit* e : Peer->NumEdits())
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
}

TEST_F(FractorWindow, WorkedExampleThroughTheWindow) {
    TypeInto(Peer->DenOrderEdit(), "1");
    TypeInto(Peer->NumOrderEdit(), "1");
    TypeInto(Peer->GainEdit(), "2");
    Next();
    ASSERT_EQ(Peer->DenEdits().size(), 1u);
    TypeInto(Peer->DenEdits()[0], "0.5");
    Next();
    ASSERT_EQ(Peer->NumEdits().size(), 1u);
    EXPECT_TRUE(Peer->Panel4()->isVisible());
    EXPECT_EQ(Peer->Panel4()->geometry(), Client());
    EXPECT_EQ(Form->focusWidget(), Peer->NumEdits()[0]);
    TypeInto(Peer->NumEdits()[0], "0.25");
    Next();

    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Peer->Step(), TStep::Result);
    // The numbers fit 2(0.25p+1)/(p(0.5p+1)) = (p+4)/(p(p+2)). The coefficient at p = 0 is 4/2 =
    // 2, and at p = -2 it is 2/(-2) = -1. The pole at zero is not counted in the order typed in,
    // so order 1 gives two fractions.
    EXPECT_EQ(Peer->Data().ResultText(), "2/p-1/(p+2)");
    EXPECT_TRUE(Peer->Panel5()->isVisible());
    EXPECT_EQ(Peer->Panel5()->geometry(), Client());
    EXPECT_TRUE(Peer->Panel4()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Выход"));
    EXPECT_TRUE(Form->isVisible());

    QImage shown = Peer->Image1()->Snapshot();
    ASSERT_EQ(shown.size(), QSize(517, 498));
    EXPECT_EQ(FirstDifference(shown, ExpectedField(517, 498, "2/p-1/(p+2)")), "");
}

// An order-8 result is wider than the window: the picture keeps its whole width with a grey
// margin and a scroll bar reaches its ends; a window wide enough shows it without one.
TEST_F(FractorWindow, WideResultScrollsInsteadOfBeingCut) {
    ReachResult("8", "1", "1", {"1", "2", "3", "4", "5", "6", "7", "8"}, {"0.1"});
    const std::string text = Peer->Data().ResultText();
    const QImage pic = fractor::ResultPicture(text);
    // A guard for the test itself: unless the picture is much wider than the 517 pixel field, the
    // scrolling checks below would prove nothing.
    ASSERT_GT(pic.width(), 1400);
    QScrollArea* view = ImageView();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    const QSize field = Peer->Image1()->size();
    // The picture is centred, so the extra 20 pixels make 10 of grey on each side.
    EXPECT_EQ(field.width(), pic.width() + 20);
    EXPECT_EQ(field.height(), view->viewport()->height());
    // The furthest scroll position puts the field's right edge at the viewport's. A picture 1480
    // wide gives a field of 1500, and a viewport of 517 then leaves a maximum of 983.
    EXPECT_EQ(bar->maximum(), field.width() - view->viewport()->width());
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(),
                              ExpectedField(field.width(), field.height(), text)),
              "");
    // The keys on the picture scroll it.
    ASSERT_EQ(Focus(), Peer->Image1());
    Press(Qt::Key_Right);
    EXPECT_GT(bar->value(), 0);
    Press(Qt::Key_Left);
    EXPECT_EQ(bar->value(), 0);

    // The frame takes 2 pixels, so the viewport becomes 98 wider than the picture. That is more
    // than the 20 the margins need, and the bar has to disappear.
    Form->resize(pic.width() + 100, 576);
    // Layout follows a resize through events, so sizes are read only after they have been handled.
    Settle();
    EXPECT_FALSE(bar->isVisible());
    const QSize wide = Peer->Image1()->size();
    EXPECT_EQ(wide, view->viewport()->size());
    EXPECT_EQ(wide, QSize(pic.width() + 100 - 2, 498));
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(),
                              ExpectedField(wide.width(), wide.height(), text)),
              "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The window is no smaller than its buttons and the eight fields of a page need; the shown
// page and the picture's field follow its size.
TEST_F(FractorWindow, ResizedWindowKeepsButtonsAndFieldsInView) {
    // Asks for far less than the window allows, so that Qt stops it at its minimum size; the
    // checks that follow run at that smallest size.
    Form->resize(100, 100);
    Settle();
    const QSize least = Form->size();
    EXPECT_EQ(least, Form->minimumSize());
    EXPECT_LT(least.width(), 519);
    EXPECT_LT(least.height(), 576);
    auto inView = [this](const QWidget* w) { return Form->rect().contains(InWindow(w)); };
    EXPECT_TRUE(inView(Peer->SpeedButton1()));
    EXPECT_TRUE(inView(Peer->SpeedButton2()));
    // The buttons hold to opposite edges and meet as the window narrows. The left one covers 8 to
    // 168 and the right one starts at width - 172, so they stay apart only from a width of 341 up.
    EXPECT_FALSE(InWindow(Peer->SpeedButton1()).intersects(InWindow(Peer->SpeedButton2())));
    for (const QWidget* w : {Peer->DenOrderEdit(), Peer->NumOrderEdit(), Peer->GainEdit()})
        EXPECT_TRUE(inView(w));

    // Order 8 is the page that needs the most height, and the window is still at its minimum here.
    EnterFirstPage("8", "1", "1");
    ASSERT_EQ(Peer->DenEdits().size(), 8u);
    const QRect bar = InWindow(Peer->Panel2());
    for (const TMeEdit* e : Peer->DenEdits()) {
        EXPECT_TRUE(inView(e));
        EXPECT_LE(InWindow(e).bottom(), bar.top());
    }

    Form->resize(700, 650);
    Settle();
    // The button strip keeps its height of 76 and the page takes the rest: 650 - 76 = 574.
    EXPECT_EQ(Peer->Panel3()->geometry(), QRect(0, 0, 700, 574));
    EXPECT_EQ(Peer->Panel2()->geometry(), QRect(0, 574, 700, 76));
    EXPECT_EQ(Peer->SpeedButton1()->geometry(), QRect(700 - 11 - 161, 9, 161, 57));
    EXPECT_EQ(Peer->SpeedButton2()->geometry(), QRect(8, 9, 161, 57));
    // ReachResult starts by filling the orders, so the window has to be back on the first page.
    Back();
    ReachResult("1", "1", "2", {"0.5"}, {"0.25"});
    EXPECT_EQ(Peer->Image1()->size(), QSize(698, 572));
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), ExpectedField(698, 572, "2/p-1/(p+2)")),
              "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// A decomposition beyond the range of doubles is reported and the numerator page stays.
TEST_F(FractorWindow, ResultOutOfRangeIsReported) {
    // Exponent forms can only be pasted.
    TypeInto(Peer->DenOrderEdit(), "1");
    TypeInto(Peer->NumOrderEdit(), "1");
    // Accepted as a gain because it is still a finite double; the overflow comes only when the
    // constants are combined.
    PasteInto(Peer->GainEdit(), "1E308");
    ASSERT_EQ(Peer->GainEdit()->text(), QStringLiteral("1E308"));
    Next();
    ASSERT_EQ(Peer->Step(), TStep::DenConstants);
    // Tiny but not zero, so the check of the denominator page lets it through.
    PasteInto(Peer->DenEdits()[0], "1E-308");
    ASSERT_EQ(Peer->DenEdits()[0]->text(), QStringLiteral("1E-308"));
    Next();
    // With numerator constant 1 the coefficient at the second pole is of the size 1E308 * 1 /
    // 1E-308 = 1E616, far above the largest double of about 1.8E308.
    Fill(Peer->NumEdits(), {"1"});
    Next();
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Owner, Form.get());
    EXPECT_EQ(Recorder.Messages[0].Text, QString::fromUtf8(fractor::OutOfRangeText));
    // The Error icon sets this apart from refused input, which is shown with Information.
    EXPECT_EQ(Recorder.Messages[0].Icon, TMessageIcon::Error);
    EXPECT_EQ(Peer->Step(), TStep::NumConstants);
    EXPECT_TRUE(Peer->Panel4()->isVisible());
    EXPECT_TRUE(Peer->Panel5()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    // A null snapshot shows that no picture was set before the failure was noticed.
    EXPECT_TRUE(Peer->Image1()->Snapshot().isNull());
}

TEST_F(FractorWindow, ResultPictureHasItsFrameAndTheCaption) {
    // RGB32 pixels are opaque, so whole values can be compared with qRgb(), which also has full
    // alpha.
    QImage pic = fractor::ResultPicture("2/p-1/(p+2)").convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(pic.width(), 20);
    ASSERT_GT(pic.height(), 10);
    // The corner supplies the frame colour for the edge checks, so the test needs only that the
    // frame is uniform and not white, whatever its shade.
    const QRgb frame = pic.pixel(0, 0);
    EXPECT_NE(frame, qRgb(255, 255, 255));
    for (int x = 0; x < pic.width(); ++x) {
        EXPECT_EQ(pic.pixel(x, 0), frame) << x;
        EXPECT_EQ(pic.pixel(x, pic.height() - 1), frame) << x;
    }
    for (int y = 0; y < pic.height(); ++y) {
        EXPECT_EQ(pic.pixel(0, y), frame) << y;
        EXPECT_EQ(pic.pixel(pic.width() - 1, y), frame) << y;
    }
    // Inside the frame: white paper, the black caption and the green formula.
    bool green = false, white = false;
    // Runs from 1 to the last but one in both directions to leave out the one-pixel frame already
    // checked.
    for (int y = 1; y + 1 < pic.height(); ++y)
        for (int x = 1; x + 1 < pic.width(); ++x) {
            QColor c(pic.pixel(x, y));
            white = white || c == Qt::white;
            // A range, not one exact colour, so smoothed edges of the glyphs do not matter as long
            // as some pixel is clearly green.
            green = green || (c.green() > 100 && c.red() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(green);
}

// The result page has no input fields to drop, so Back finds the numerator field with its value,
// and the next step forward has to compute from the edited value instead of showing the earlier
// picture.
TEST_F(FractorWindow, BackFromTheResultAndForwardRecomputes) {
    EnterFirstPage("1", "1", "2");
    Fill(Peer->DenEdits(), {"0.5"});
    Next();
    Fill(Peer->NumEdits(), {"0.25"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::Result);

    Back();
    EXPECT_EQ(Peer->Step(), TStep::NumConstants);
    EXPECT_TRUE(Peer->Panel4()->isVisible());
    EXPECT_TRUE(Peer->Panel5()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    ASSERT_EQ(Peer->NumEdits().size(), 1u);
    EXPECT_EQ(Peer->NumEdits()[0]->text(), QStringLiteral("0.25"));

    // tau = T cancels the only pole: the integrator's fraction is left.
    TypeInto(Peer->NumEdits()[0], "0.5");
    Next();
    EXPECT_EQ(Peer->Step(), TStep::Result);
    // 2(0.5p+1)/(p(0.5p+1)) is 2/p. The second coefficient is 2(0.5/0.5 - 1) = 0, and its fraction
    // is left out of the text altogether.
    EXPECT_EQ(Peer->Data().ResultText(), "2/p");
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), ExpectedField(517, 498, "2/p")), "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// After every turn of a page the keys go to the page shown: the first field of an input page,
// the picture on the result page; never a field of a hidden page.
TEST_F(FractorWindow, KeysGoToTheShownPage) {
    auto focusOn = [](QWidget* expected, QFrame* page) {
        // Checked first because the lines below call through the pointer; the assertion leaves
        // only this lambda, and the test goes on to the next page.
        ASSERT_NE(Focus(), nullptr);
        EXPECT_EQ(Focus(), expected);
        EXPECT_TRUE(Focus()->isVisible());
        EXPECT_TRUE(page->isAncestorOf(Focus()));
    };
    // Goes forward through all the pages and then back through them, since a page may be entered
    // from either side.
    EnterFirstPage("2", "2", "1");
    focusOn(Peer->DenEdits().front(), Peer->Panel3());
    Fill(Peer->DenEdits(), {"1", "2"});
    Next();
    focusOn(Peer->NumEdits().front(), Peer->Panel4());
    Fill(Peer->NumEdits(), {"3", "4"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::Result);
    focusOn(Peer->Image1(), Peer->Panel5());
    Back();
    focusOn(Peer->NumEdits().front(), Peer->Panel4());
    Back();
    focusOn(Peer->DenEdits().front(), Peer->Panel3());
    Back();
    focusOn(Peer->DenOrderEdit(), Peer->Panel1());
}

// Reached by typing and clicking "Далее", the result page takes what is typed without passing
// it to the numerator field it hides: back and forward again give the same result.
TEST_F(FractorWindow, TypingOnTheResultPageChangesNoField) {
    ReachResult("1", "1", "2", {"0.5"}, {"0.25"});
    // These keys would alter "0.25" if the hidden field still had the focus: digits, a deletion
    // and a point are all things it accepts.
    Type("999");
    Press(Qt::Key_Backspace);
    Type(".5");
    EXPECT_EQ(Peer->NumEdits()[0]->text(), QStringLiteral("0.25"));
    Back();
    Next();
    ASSERT_EQ(Peer->Step(), TStep::Result);
    EXPECT_EQ(Peer->Data().ResultText(), "2/p-1/(p+2)");
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), ExpectedField(517, 498, "2/p-1/(p+2)")),
              "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Enter on an input page is "Далее" with its checks (either Enter key); on the result page it
// does nothing.
TEST_F(FractorWindow, EnterGoesForwardAfterTheChecks) {
    TypeInto(Peer->DenOrderEdit(), "9");
    Press(Qt::Key_Return);
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Text, QStringLiteral("Не верно задан порядок знаменателя"));
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    TypeInto(Peer->DenOrderEdit(), "1");
    // The numerator order is not typed in, so the creation default "1" goes through the check.
    TypeInto(Peer->GainEdit(), "2");
    // The keypad's Enter has a key code of its own, different from Return, so it needs a separate
    // press.
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(Peer->Step(), TStep::DenConstants);

    // The field left at "0.0" stops the page.
    Press(Qt::Key_Return);
    ASSERT_EQ(Recorder.Messages.size(), 2u);
    EXPECT_EQ(Recorder.Messages[1].Text, QStringLiteral("Не верно введен коэфициент №1"));
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    TypeInto(Peer->DenEdits()[0], "0.5");
    Press(Qt::Key_Return);
    ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    TypeInto(Peer->NumEdits()[0], "0.25");
    Press(Qt::Key_Return);
    ASSERT_EQ(Peer->Step(), TStep::Result);
    EXPECT_EQ(Peer->Data().ResultText(), "2/p-1/(p+2)");

    Press(Qt::Key_Return);
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    // The forward button would close the window here, so an unchanged step and a visible window
    // together show that Enter did not act as that button.
    EXPECT_EQ(Peer->Step(), TStep::Result);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Recorder.Messages.size(), 2u);
}

// Escape is "Назад" on every page after the first and "Отмена", which closes, on the first.
TEST_F(FractorWindow, EscapeGoesBackAndFinallyCloses) {
    ReachResult("1", "1", "2", {"0.5"}, {"0.25"});
    Press(Qt::Key_Escape);
    EXPECT_EQ(Peer->Step(), TStep::NumConstants);
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    EXPECT_EQ(Peer->NumEdits()[0]->text(), QStringLiteral("0.25"));
    Press(Qt::Key_Escape);
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    EXPECT_TRUE(Peer->NumEdits().empty());
    Press(Qt::Key_Escape);
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    EXPECT_EQ(Peer->SpeedButton2()->text(), QStringLiteral("Отмена"));
    // Three presses have only turned pages; the window must still be open before the fourth, which
    // closes it from the first page.
    EXPECT_TRUE(Form->isVisible());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

// A held key repeats without going through the pages.
TEST_F(FractorWindow, HeldKeysDoNotRepeatThePages) {
    ReachResult("1", "1", "2", {"0.5"}, {"0.25"});
    // The numerator page, still holding a valid "0.25", is one where both keys would turn the page
    // if repeats were obeyed: Escape back and Return on to the result.
    Press(Qt::Key_Escape);
    ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // The last argument marks the event as an auto-repeat, which sets it apart from a fresh
        // press of the same key.
        QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        // sendEvent delivers at once and does not take ownership, so an event on the stack will
        // do.
        QApplication::sendEvent(Focus(), &repeated);
        Settle();
        EXPECT_EQ(Peer->Step(), TStep::NumConstants);
    }
}

TEST_F(FractorWindow, CancelOnTheFirstPageCloses) {
    Back();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(FractorWindow, BackOnLaterPagesDoesNotClose) {
    EnterFirstPage("1", "1", "1.0");
    Back();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Peer->Step(), TStep::Orders);
}

TEST_F(FractorWindow, ExitOnTheResultPageCloses) {
    EnterFirstPage("2", "1", "1");
    Fill(Peer->DenEdits(), {"1", "2"});
    Next();
    Fill(Peer->NumEdits(), {"3"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::Result);
    EXPECT_TRUE(Form->isVisible());
    // The fourth click of the same button; on the result page it leaves the program's window
    // instead of going forward.
    Next();
    EXPECT_FALSE(Form->isVisible());
}

// Equal denominator time constants do not stop the wizard: the result page is shown.
TEST_F(FractorWindow, EqualDenominatorConstantsStillShowTheResult) {
    EnterFirstPage("2", "1", "1");
    Fill(Peer->DenEdits(), {"1", "1"});
    Next();
    Fill(Peer->NumEdits(), {"3"});
    Next();
    EXPECT_EQ(Peer->Step(), TStep::Result);
    EXPECT_TRUE(Peer->Panel5()->isVisible());
    // Other messages are allowed here; only a refusal of the input would fail the test.
    for (const TMessage& m : Recorder.Messages)
        EXPECT_NE(m.Caption, QStringLiteral("Ошибка ввода"));
    // No fixed text is expected for the double pole. The check is that the picture shown agrees
    // with the text held in the data.
    std::string text = Peer->Data().ResultText();
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), ExpectedField(517, 498, text)), "");
}

// The window is released at every step without leaving fields behind or freeing them twice.
TEST(FractorWindowLifetime, DestroyedOnEveryPage) {
    TMessageRecorder recorder;
    // The number of clicks is also the number of the page reached: 0 is Orders, 1 and 2 are the
    // constants and 3 is the result, as the cast of the step below relies on.
    for (int steps = 0; steps <= 3; ++steps) {
        SCOPED_TRACE(steps);
        auto form = std::make_unique<TForm1>();
        fractor::TForm1TestPeer peer(*form);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        for (int s = 0; s < steps; ++s) {
            // Here s counts the clicks already made. The first page passes with its defaults, but
            // constant fields start at "0.0", which would be refused, so they get "1" before the
            // next click.
            if (s == 1)
                for (TMeEdit* e : peer.DenEdits())
                    TypeInto(e, "1");
            if (s == 2)
                for (TMeEdit* e : peer.NumEdits())
                    TypeInto(e, "1");
            Click(peer.SpeedButton1());
        }
        EXPECT_EQ(int(peer.Step()), steps);
        // Destroys the window while the page is showing, with its fields still in place. The peer
        // now refers to a destroyed form and must not be used again in this round.
        form.reset();
    }
    EXPECT_TRUE(recorder.Messages.empty());
}

} // namespace
