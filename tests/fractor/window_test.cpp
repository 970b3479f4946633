// The wizard window driven on the offscreen platform: page layout, the order of the checks and
// their messages, the fields of the time-constant pages, going back and forth, closing, and
// the result picture on its grey field.
#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "fractor/form_peer.h"
#include "fractor/wizard_window.h"

#include "support/dialogs.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using controls::TMeEdit;
using controls::TMessageIcon;
using fractor::TForm1;
using fractor::TStep;

using testing_support::TMessage;
using TMessageRecorder = testing_support::TDialogs;

// What the result page must show: a grey field with a black border and the framed result
// picture at its centre, each half of the offset truncated on its own.
QImage ExpectedField(int w, int h, const std::string& formula) {
    QImage field(w, h, QImage::Format_RGB32);
    field.fill(QColor(128, 128, 128));
    QPainter p(&field);
    p.setPen(Qt::black);
    p.drawRect(0, 0, w - 1, h - 1);
    QImage pic = fractor::ResultPicture(formula);
    p.drawImage(w / 2 - pic.width() / 2, h / 2 - pic.height() / 2, pic);
    p.end();
    return field;
}

// Number of pixels that differ; 0 for equal images.
int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) ++count;
    return count;
}

void Type(TMeEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

class FractorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Form = std::make_unique<TForm1>();
        Peer = std::make_unique<fractor::TForm1TestPeer>(*Form);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    void Next() { QTest::mouseClick(Peer->SpeedButton1(), Qt::LeftButton); }
    void Back() { QTest::mouseClick(Peer->SpeedButton2(), Qt::LeftButton); }

    void EnterFirstPage(const QString& den, const QString& num, const QString& gain) {
        Peer->DenOrderEdit()->setText(den);
        Peer->NumOrderEdit()->setText(num);
        Peer->GainEdit()->setText(gain);
        Next();
    }
    static void Fill(const std::vector<TMeEdit*>& fields, const QStringList& values) {
        ASSERT_EQ(fields.size(), std::size_t(values.size()));
        for (std::size_t k = 0; k < fields.size(); ++k)
            Type(fields[k], values[int(k)]);
    }

    QRect Client() const { return QRect(0, 0, 519, 500); }

    TMessageRecorder Recorder;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<fractor::TForm1TestPeer> Peer;
};

TEST_F(FractorWindow, FirstPageAtCreation) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Разложение на простые дроби"));
    EXPECT_EQ(Form->size(), QSize(519, 576));
    EXPECT_EQ(Peer->Step(), TStep::Orders);
    EXPECT_TRUE(Peer->DenEdits().empty());
    EXPECT_TRUE(Peer->NumEdits().empty());

    EXPECT_TRUE(Peer->Panel1()->isVisible());
    EXPECT_EQ(Peer->Panel1()->geometry(), Client());
    EXPECT_EQ(Peer->Panel2()->geometry(), QRect(0, 500, 519, 76));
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
        SCOPED_TRACE(f.Top);
        EXPECT_EQ(f.Edit->parentWidget(), Peer->Panel1());
        EXPECT_EQ(f.Edit->x(), 32);
        EXPECT_EQ(f.Edit->y(), f.Top);
        EXPECT_EQ(f.Edit->width(), 200);
        EXPECT_EQ(f.Edit->Mode(), f.Mode);
        EXPECT_EQ(f.Edit->text(), QString::fromUtf8(f.Text));
        EXPECT_TRUE(f.Edit->isVisible());
    }
    EXPECT_EQ(Peer->Image1()->parentWidget(), Peer->Panel5());
    EXPECT_EQ(Peer->Image1()->geometry(), QRect(0, 0, 517, 498));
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
    int DenOrder;
    int NumOrder;
    double GainValue;
};

class FractorFirstPage : public FractorWindow,
                         public ::testing::WithParamInterface<TFirstPageCase> {};

TEST_P(FractorFirstPage, ShowsTheFirstFailureAndStays) {
    const TFirstPageCase& c = GetParam();
    // Values that no check writes unless it runs.
    Peer->Data().DenOrder = 7;
    Peer->Data().NumOrder = 7;
    Peer->Data().Gain = 7.0;
    EnterFirstPage(c.Den, c.Num, c.Gain);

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
    QStringList Values;
    int Bad; // 1-based
};

class FractorConstants : public FractorWindow,
                         public ::testing::WithParamInterface<TConstantCase> {};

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
    for (int k = 1; k < c.Bad; ++k)
        EXPECT_EQ(stored[std::size_t(k)], c.Values[k - 1].toDouble());
    EXPECT_EQ(stored[std::size_t(c.Bad)], 0.0);
}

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

TEST_F(FractorWindow, BackFromTheDenominatorPageAndForwardGivesFreshFields) {
    EnterFirstPage("3", "1", "1.0");
    ASSERT_EQ(Peer->DenEdits().size(), 3u);
    Type(Peer->DenEdits()[0], "5");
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

    Peer->DenOrderEdit()->setText("2");
    Next();
    EXPECT_EQ(Peer->Step(), TStep::DenConstants);
    ASSERT_EQ(Peer->DenEdits().size(), 2u);
    EXPECT_EQ(Peer->Panel3()->findChildren<TMeEdit*>().size(), 2);
    for (TMeEdit* e : Peer->DenEdits())
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(FractorWindow, BackFromTheNumeratorPageKeepsTheDenominatorFields) {
    EnterFirstPage("2", "2", "1.0");
    Fill(Peer->DenEdits(), {"1", "2"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    ASSERT_EQ(Peer->NumEdits().size(), 2u);
    Type(Peer->NumEdits()[1], "4");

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

    Next();
    ASSERT_EQ(Peer->NumEdits().size(), 2u);
    for (TMeEdit* e : Peer->NumEdits())
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
}

TEST_F(FractorWindow, WorkedExampleThroughTheWindow) {
    Type(Peer->DenOrderEdit(), "1");
    Type(Peer->NumOrderEdit(), "1");
    Type(Peer->GainEdit(), "2");
    Next();
    ASSERT_EQ(Peer->DenEdits().size(), 1u);
    Type(Peer->DenEdits()[0], "0.5");
    Next();
    ASSERT_EQ(Peer->NumEdits().size(), 1u);
    EXPECT_TRUE(Peer->Panel4()->isVisible());
    EXPECT_EQ(Peer->Panel4()->geometry(), Client());
    EXPECT_EQ(Form->focusWidget(), Peer->NumEdits()[0]);
    Type(Peer->NumEdits()[0], "0.25");
    Next();

    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Peer->Step(), TStep::Result);
    EXPECT_EQ(Peer->Data().ResultText(), "2/p-1/(p+2)");
    EXPECT_TRUE(Peer->Panel5()->isVisible());
    EXPECT_EQ(Peer->Panel5()->geometry(), Client());
    EXPECT_TRUE(Peer->Panel4()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Выход"));
    EXPECT_TRUE(Form->isVisible());

    QImage shown = Peer->Image1()->Snapshot();
    ASSERT_EQ(shown.size(), QSize(517, 498));
    EXPECT_EQ(DifferentPixels(shown, ExpectedField(517, 498, "2/p-1/(p+2)")), 0);
}

// A result wider than the image sits at a negative position and is cut at both sides.
TEST_F(FractorWindow, WideResultIsCentredAndClipped) {
    EnterFirstPage("8", "1", "1");
    Fill(Peer->DenEdits(), {"1", "2", "3", "4", "5", "6", "7", "8"});
    Next();
    Fill(Peer->NumEdits(), {"0.1"});
    Next();
    ASSERT_EQ(Peer->Step(), TStep::Result);
    const std::string text = Peer->Data().ResultText();
    ASSERT_GT(fractor::ResultPicture(text).width(), 517);
    EXPECT_EQ(DifferentPixels(Peer->Image1()->Snapshot(), ExpectedField(517, 498, text)), 0);
    EXPECT_TRUE(Recorder.Messages.empty());
}

// A decomposition beyond the range of doubles is reported and the numerator page stays.
TEST_F(FractorWindow, ResultOutOfRangeIsReported) {
    // Text set by the program passes unfiltered, as a paste in exponent form would.
    EnterFirstPage("1", "1", "1E308");
    ASSERT_EQ(Peer->Step(), TStep::DenConstants);
    Peer->DenEdits()[0]->setText("1E-308");
    Next();
    Fill(Peer->NumEdits(), {"1"});
    Next();
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Owner, Form.get());
    EXPECT_EQ(Recorder.Messages[0].Text, QString::fromUtf8(fractor::OutOfRangeText));
    EXPECT_EQ(Recorder.Messages[0].Icon, TMessageIcon::Error);
    EXPECT_EQ(Peer->Step(), TStep::NumConstants);
    EXPECT_TRUE(Peer->Panel4()->isVisible());
    EXPECT_TRUE(Peer->Panel5()->isHidden());
    EXPECT_EQ(Peer->SpeedButton1()->text(), QStringLiteral("Далее"));
    EXPECT_TRUE(Peer->Image1()->Snapshot().isNull());
}

TEST_F(FractorWindow, ResultPictureHasItsFrameAndTheCaption) {
    QImage pic = fractor::ResultPicture("2/p-1/(p+2)").convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(pic.width(), 20);
    ASSERT_GT(pic.height(), 10);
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
    for (int y = 1; y + 1 < pic.height(); ++y)
        for (int x = 1; x + 1 < pic.width(); ++x) {
            QColor c(pic.pixel(x, y));
            white = white || c == Qt::white;
            green = green || (c.green() > 100 && c.red() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(green);
}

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
    Type(Peer->NumEdits()[0], "0.5");
    Next();
    EXPECT_EQ(Peer->Step(), TStep::Result);
    EXPECT_EQ(Peer->Data().ResultText(), "2/p");
    EXPECT_EQ(DifferentPixels(Peer->Image1()->Snapshot(), ExpectedField(517, 498, "2/p")), 0);
    EXPECT_TRUE(Recorder.Messages.empty());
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
    for (const TMessage& m : Recorder.Messages)
        EXPECT_NE(m.Caption, QStringLiteral("Ошибка ввода"));
    std::string text = Peer->Data().ResultText();
    EXPECT_EQ(DifferentPixels(Peer->Image1()->Snapshot(), ExpectedField(517, 498, text)), 0);
}

// The window is released at every step without leaving fields behind or freeing them twice.
TEST(FractorWindowLifetime, DestroyedOnEveryPage) {
    TMessageRecorder recorder;
    for (int steps = 0; steps <= 3; ++steps) {
        SCOPED_TRACE(steps);
        auto form = std::make_unique<TForm1>();
        fractor::TForm1TestPeer peer(*form);
        form->show();
        for (int s = 0; s < steps; ++s) {
            if (s == 1)
                for (TMeEdit* e : peer.DenEdits())
                    e->setText("1");
            if (s == 2)
                for (TMeEdit* e : peer.NumEdits())
                    e->setText("1");
            QTest::mouseClick(peer.SpeedButton1(), Qt::LeftButton);
        }
        EXPECT_EQ(int(peer.Step()), steps);
        form.reset();
    }
    EXPECT_TRUE(recorder.Messages.empty());
}

} // namespace
