// The involutory matrix window driven on the offscreen platform: its layout, the pictures the
// buttons and clicks show, the modulus box and field, and a modulus beyond 32 bits.
#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "mirrix/form_peer.h"
#include "mirrix/matrix.h"
#include "mirrix/matrix_window.h"

#include "support/dialogs.h"
#include "support/person.h"
#include "support/pictures.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mathpic::controls::TMessageIcon;
using mirrix::TForm1;
using mirrix::TMatrix;

// The space at the end is part of the caption and so of the picture's width; the expected picture
// needs it too.
const std::string kMatrixCaption = "Матрица инволюции: ";
const std::string kCheckCaption = "Проверочная матрица:";
const std::string kZeros = "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))";
const std::string kIdentity = "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))";
// A seed whose first draw is t = 0, b = 2, c = 3, d = 1 (checked where it is used).
constexpr std::uint64_t kSeed0231 = 103734;

using testing_support::Click;
using testing_support::FirstDifference;
using testing_support::Settle;
using testing_support::TypeInto;
using TMessageRecorder = testing_support::TDialogs;

// The grey field with its black border and the framed picture at its centre.
QImage ExpectedField(const std::string& caption, const std::string& formula,
                     QSize size = QSize(861, 457)) {
    // The default size is the field's at creation. After a resize the caller has to pass the
    // present size, or the centred picture would be expected in the wrong place.
    return testing_support::ExpectedField(size, mirrix::ResultPicture(caption, formula));
}

// The arguments lie inside their ranges, so the optional holds a matrix and may be dereferenced.
TMatrix Draw0231() {
    return *mirrix::Involution(0, 2, 3, 1);
}

// Drives the window as a person does, with clicks and typed text, and looks at the result through
// the peer. Tests that need a known matrix either store a draw directly in Data() or seed it and
// press the button.
class MirrixWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Form = std::make_unique<TForm1>();
        Peer = std::make_unique<mirrix::TForm1TestPeer>(*Form);
        Form->show();
        Form->activateWindow();
        // Without an active window typed keys and Tab would not reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    void Generate() { Click(Peer->Button1()); }
    void Check() { Click(Peer->Button2()); }
    void ClickImage(Qt::MouseButton button) { Click(Peer->Image1(), button); }
    void ClickBox() { Click(Peer->CheckBox1()); }
    // Expects the box to be unticked, since the click toggles it. The box comes first because the
    // field is disabled until then. A failed ASSERT here leaves only this helper, and the test
    // that called it goes on.
    void TickWithModulus(const QString& modulus) {
        ClickBox();
        ASSERT_TRUE(Peer->CheckBox1()->isChecked());
        TypeInto(Peer->ModEdit(), modulus);
    }

    // Where the field shown differs from the one expected for the picture; empty when it is the
    // same.
    std::string ShownDifference(const std::string& caption, const std::string& formula) const {
        // Uses the size the field has now, so it also works after a resize. The text returned says
        // where the images part, which tells more in a failed test than a bare false.
        QImage shot = Peer->Image1()->Snapshot();
        return FirstDifference(shot, ExpectedField(caption, formula, Peer->Image1()->size()));
    }

    QScrollArea* ImageView() const {
        // A scroll area puts its widget inside a viewport, so the area itself is the grandparent
        // of the image. If that ever changes, the cast gives null, which the caller checks.
        return qobject_cast<QScrollArea*>(Peer->Image1()->parentWidget()->parentWidget());
    }

    // Declared before the form, so it is in place before the form can show a message and is
    // destroyed only after it.
    TMessageRecorder Recorder;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<mirrix::TForm1TestPeer> Peer;
};

// These numbers are the base for the resize tests: 606 - 457 leaves a strip of 149 pixels under
// the field, and "Проверить" ends 28 pixels from the right edge and 29 from the bottom.
TEST_F(MirrixWindow, LayoutAtCreation) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Матрица инволюции"));
    EXPECT_EQ(Form->size(), QSize(861, 606));
    EXPECT_EQ(Peer->Image1()->geometry(), QRect(0, 0, 861, 457));
    EXPECT_EQ(Peer->Button1()->geometry(), QRect(392, 480, 233, 97));
    EXPECT_EQ(Peer->Button1()->text(), QStringLiteral("Генерировать"));
    EXPECT_EQ(Peer->Button2()->geometry(), QRect(632, 480, 201, 97));
    EXPECT_EQ(Peer->Button2()->text(), QStringLiteral("Проверить"));
    EXPECT_EQ(Peer->GroupBox1()->geometry(), QRect(16, 472, 337, 105));
    EXPECT_TRUE(Peer->GroupBox1()->title().isEmpty());
    EXPECT_EQ(Peer->CheckBox1()->parentWidget(), Peer->GroupBox1());
    EXPECT_EQ(Peer->CheckBox1()->geometry(), QRect(16, 24, 97, 17));
    EXPECT_EQ(Peer->CheckBox1()->text(), QStringLiteral("По модулю:"));
    EXPECT_FALSE(Peer->CheckBox1()->isChecked());

    // Fatal, as the lines below use the pointer.
    ASSERT_NE(Peer->ModEdit(), nullptr);
    EXPECT_EQ(Peer->ModEdit()->parentWidget(), Peer->GroupBox1());
    EXPECT_EQ(Peer->ModEdit()->x(), 16);
    EXPECT_EQ(Peer->ModEdit()->y(), 51);
    EXPECT_EQ(Peer->ModEdit()->width(), 200);
    EXPECT_TRUE(Peer->ModEdit()->isVisible());
    EXPECT_FALSE(Peer->ModEdit()->isEnabled());
    EXPECT_EQ(Peer->ModEdit()->Mode(), 2);
    EXPECT_EQ(Peer->ModEdit()->text(), QStringLiteral("1"));

    EXPECT_EQ(Peer->Image1()->Hint().split('\n'),
              QStringList({QStringLiteral("Правая кнопка мыши - Проверочная матрица"),
                           QStringLiteral("Левая кнопка - Матрица инволюции")}));
    // Nothing is shown before the first press or click.
    EXPECT_TRUE(Peer->Image1()->Snapshot().isNull());
}

// Tab goes from "Генерировать" into the group (the box, then the field once enabled) and on to
// "Проверить".
TEST_F(MirrixWindow, TabOrder) {
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // Starts from "Генерировать" each time and records where the focus lands after each of three
    // Tabs. The key goes to the widget that has the focus at that moment, so the walk follows the
    // real chain.
    auto chain = [this] {
        std::vector<QWidget*> seen;
        Peer->Button1()->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.push_back(QApplication::focusWidget());
        }
        return seen;
    };
    // The field is still disabled and is passed over, so the third Tab is already back at the
    // start.
    EXPECT_EQ(chain(),
              (std::vector<QWidget*>{Peer->CheckBox1(), Peer->Button2(), Peer->Button1()}));
    ClickBox();
    EXPECT_EQ(chain(),
              (std::vector<QWidget*>{Peer->CheckBox1(), Peer->ModEdit(), Peer->Button2()}));
}

// Before any generation both matrices are zero; every way of showing one shows zeros.
struct TFirstShow {
    // Caption points at one of the constants above, which live as long as the program, so the
    // parameter can be kept without a copy of the text.
    const char* Id;
    int Action; // 0 "Проверить", 1 right click, 2 left click
    const std::string* Caption;
};

class MirrixFirstShow : public MirrixWindow, public ::testing::WithParamInterface<TFirstShow> {};

// Exactly one of the three actions runs, as Action has one value. None of them may complain that
// nothing was generated.
TEST_P(MirrixFirstShow, ShowsTheZeroMatrix) {
    const TFirstShow& c = GetParam();
    if (c.Action == 0) Check();
    if (c.Action == 1) ClickImage(Qt::RightButton);
    if (c.Action == 2) ClickImage(Qt::LeftButton);
    EXPECT_EQ(ShownDifference(*c.Caption, kZeros), "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrixFirstShow,
                         ::testing::Values(TFirstShow{"Check", 0, &kCheckCaption},
                                           TFirstShow{"RightClick", 1, &kCheckCaption},
                                           TFirstShow{"LeftClick", 2, &kMatrixCaption}),
                         [](const auto& info) { return std::string(info.param.Id); });

// The worked draws, shown by the left click (the stored matrix) and "Проверить" (its square).
struct TWorkedDraw {
    // Matrix is the stored draw, Square its product with itself. With no modulus the square is the
    // identity in all the rows below.
    int T, B, C, D;
    const char* Matrix;
    const char* Square;
};

class MirrixWorked : public MirrixWindow, public ::testing::WithParamInterface<TWorkedDraw> {};

TEST_P(MirrixWorked, ShowsTheMatrixAndItsSquare) {
    const TWorkedDraw& c = GetParam();
    // Stored past the button, so the window has drawn nothing yet and the click has to fetch the
    // matrix from Data().
    ASSERT_TRUE(Peer->Data().Generate(c.T, c.B, c.C, c.D));
    ClickImage(Qt::LeftButton);
    EXPECT_EQ(mirrix::MatrixText(Peer->Data().InvMatrix), c.Matrix);
    EXPECT_EQ(ShownDifference(kMatrixCaption, c.Matrix), "");
    // Computes the square as well as showing it, so CheckMatrix can be read only after this.
    Check();
    EXPECT_EQ(mirrix::MatrixText(Peer->Data().CheckMatrix), c.Square);
    EXPECT_EQ(ShownDifference(kCheckCaption, c.Square), "");
    // The clicks switch between the stored views without computing again.
    ClickImage(Qt::LeftButton);
    EXPECT_EQ(ShownDifference(kMatrixCaption, c.Matrix), "");
    ClickImage(Qt::RightButton);
    EXPECT_EQ(ShownDifference(kCheckCaption, c.Square), "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// In the last draw N = 255 * 20 * 20 = 102000, which gives the longest entries: 1 - N = -101999
// and 20 * (N - 2) = 2039960.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrixWorked,
    ::testing::Values(
        TWorkedDraw{0, 1, 1, 1, "!(Matrix(3,3,1,0,0,1,0,-1,1,-1,0))", kIdentity.c_str()},
        TWorkedDraw{0, 2, 3, 1, "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))", kIdentity.c_str()},
        TWorkedDraw{1, 2, 3, 1, "!(Matrix(3,3,-5,6,12,0,1,0,-2,2,5))", kIdentity.c_str()},
        TWorkedDraw{2, 2, 3, 1, "!(Matrix(3,3,5,12,0,-2,-5,0,2,6,1))", kIdentity.c_str()},
        TWorkedDraw{0, 255, 20, 20, "!(Matrix(3,3,1,0,0,5100,-101999,2039960,255,-5100,101999))",
                    kIdentity.c_str()}));

// Guards the constant itself. If the generator changes its sequence, this test says so, and the
// failures of the other tests that use the seed follow from it; a new seed is then needed.
TEST_F(MirrixWindow, SeededDrawIsTheWorkedExample) {
    mirrix::TMirrix probe;
    probe.SetSeed(kSeed0231);
    probe.Generate();
    ASSERT_EQ(probe.InvMatrix, Draw0231());
}

TEST_F(MirrixWindow, GenerateUnreducedWhileTheBoxIsUnticked) {
    // Seeding comes right before the press, so that the button takes the first draw of the
    // sequence, the known one.
    Peer->Data().SetSeed(kSeed0231);
    Generate();
    EXPECT_EQ(Peer->Data().InvMatrix, Draw0231());
    EXPECT_EQ(ShownDifference(kMatrixCaption, "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))"), "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(MirrixWindow, GenerateAndCheckModuloFive) {
    Peer->Data().SetSeed(kSeed0231);
    TickWithModulus("5");
    // The box is ticked before the press, so the stored matrix is already reduced: 6 becomes 1, -5
    // and 5 become 0, and 12 becomes 2.
    Generate();
    EXPECT_EQ(ShownDifference(kMatrixCaption, "!(Matrix(3,3,1,0,0,1,0,2,2,-2,0))"), "");
    // Squares the reduced matrix and reduces the product once more. The diagonal is 1, -4, -4, as
    // remainders keep their sign.
    Check();
    EXPECT_EQ(ShownDifference(kCheckCaption, "!(Matrix(3,3,1,0,0,0,-4,0,0,0,-4))"), "");
    ClickImage(Qt::LeftButton);
    EXPECT_EQ(ShownDifference(kMatrixCaption, "!(Matrix(3,3,1,0,0,1,0,2,2,-2,0))"), "");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// An empty or zero modulus becomes "1", and every entry modulo 1 is 0.
TEST_F(MirrixWindow, EmptyOrZeroModulusBecomesOne) {
    for (const char* text : {"", "0", "000"}) {
        SCOPED_TRACE(text);
        // The box stays ticked from the first round on; another click would untick it and disable
        // the field.
        if (!Peer->CheckBox1()->isChecked()) ClickBox();
        TypeInto(Peer->ModEdit(), text);
        Generate();
        EXPECT_EQ(Peer->ModEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(Peer->Data().InvMatrix, TMatrix{});
        EXPECT_EQ(ShownDifference(kMatrixCaption, kZeros), "");
        // Generating has put "1" into the field, so the text is typed again to try the other
        // button on it too.
        TypeInto(Peer->ModEdit(), text);
        Check();
        EXPECT_EQ(Peer->ModEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(ShownDifference(kCheckCaption, kZeros), "");
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Unticking has to do both: disable the field and bring back its "1", so that a modulus typed
// earlier does not return unseen with the next tick.
TEST_F(MirrixWindow, UntickingDisablesAndResetsTheField) {
    ClickBox();
    EXPECT_TRUE(Peer->ModEdit()->isEnabled());
    Peer->ModEdit()->clear();
    QTest::keyClicks(Peer->ModEdit(), "7");
    EXPECT_EQ(Peer->ModEdit()->text(), QStringLiteral("7"));
    ClickBox();
    EXPECT_FALSE(Peer->CheckBox1()->isChecked());
    EXPECT_FALSE(Peer->ModEdit()->isEnabled());
    EXPECT_EQ(Peer->ModEdit()->text(), QStringLiteral("1"));

    Peer->Data().SetSeed(kSeed0231);
    Generate();
    // The unreduced matrix shows that the modulus of an unticked box is not used.
    EXPECT_EQ(Peer->Data().InvMatrix, Draw0231());
}

// The stored matrix stays as generated until the next press; the check squares it unreduced
// and reduces only the product.
TEST_F(MirrixWindow, TickingAfterAGenerationWaitsForTheNextPress) {
    Peer->Data().SetSeed(kSeed0231);
    Generate();
    // A deep copy, so that a later redraw of the field cannot change the picture it is compared
    // with.
    const QImage before = Peer->Image1()->Snapshot().copy();
    TickWithModulus("5");
    EXPECT_EQ(Peer->Data().InvMatrix, Draw0231());
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), before), "");
    ClickImage(Qt::LeftButton);
    EXPECT_EQ(ShownDifference(kMatrixCaption, "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))"), "");
    // The matrix was stored unreduced, so its square is the exact identity, and reducing that
    // modulo 5 changes nothing. Had ticking reduced the stored matrix, the diagonal would read 1,
    // -4, -4.
    Check();
    EXPECT_EQ(ShownDifference(kCheckCaption, kIdentity), "");
    EXPECT_EQ(Peer->Data().InvMatrix, Draw0231());
}

// Tried twice: with nothing shown the field has to stay empty, and with a matrix shown the picture
// has to stay the same.
TEST_F(MirrixWindow, OtherMouseButtonsDrawNothing) {
    ClickImage(Qt::MiddleButton);
    EXPECT_TRUE(Peer->Image1()->Snapshot().isNull());
    ASSERT_TRUE(Peer->Data().Generate(0, 1, 1, 1));
    ClickImage(Qt::LeftButton);
    const QImage shown = Peer->Image1()->Snapshot().copy();
    ClickImage(Qt::MiddleButton);
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), shown), "");
}

// A modulus beyond the 32-bit range: a message, no redraw, and the matrix computed in that
// press keeps its unreduced values.
class MirrixOversized : public MirrixWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(MirrixOversized, ReportsAndKeepsThePicture) {
    // A case 2 matrix is shown first, while the seed below gives a case 0 one. The stored matrix
    // and the shown picture therefore differ after the press, and each can be told from the other.
    ASSERT_TRUE(Peer->Data().Generate(2, 2, 3, 1));
    ClickImage(Qt::LeftButton);
    const QImage shown = Peer->Image1()->Snapshot().copy();
    TickWithModulus(GetParam());

    Peer->Data().SetSeed(kSeed0231);
    Generate();
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Owner, Form.get());
    EXPECT_EQ(Recorder.Messages[0].Caption, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(Recorder.Messages[0].Text,
              QStringLiteral("Модуль должен быть целым числом от 1 до 2147483647"));
    EXPECT_EQ(Recorder.Messages[0].Icon, TMessageIcon::Error);
    // The draw is made before the modulus is refused, so the new matrix replaces the old one in
    // Data() although the picture does not follow.
    EXPECT_EQ(Peer->Data().InvMatrix, Draw0231());
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), shown), "");
    // The refused text stays in the field, where the user can correct it, unlike an empty or zero
    // one, which is replaced.
    EXPECT_EQ(Peer->ModEdit()->text(), QString::fromUtf8(GetParam()));

    // The second button takes the same path: the square is computed and kept, a second message
    // appears, and the picture stays.
    Check();
    EXPECT_EQ(Recorder.Messages.size(), 2u);
    EXPECT_EQ(mirrix::MatrixText(Peer->Data().CheckMatrix), kIdentity);
    EXPECT_EQ(FirstDifference(Peer->Image1()->Snapshot(), shown), "");
}

// 2147483648 is one above the largest accepted value, and the last text does not fit in 64 bits
// either.
INSTANTIATE_TEST_SUITE_P(Cases, MirrixOversized,
                         ::testing::Values("3000000000", "2147483648", "99999999999999999999999"));

// The entries of this draw go no further than 12 from zero, so the remainders are the entries
// themselves.
TEST_F(MirrixWindow, LargestModulusIsAccepted) {
    TickWithModulus("2147483647");
    Peer->Data().SetSeed(kSeed0231);
    Generate();
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(ShownDifference(kMatrixCaption, "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))"), "");
}

// The window is no smaller than its group and buttons need, side by side.
TEST_F(MirrixWindow, ResizedWindowKeepsTheButtonsInView) {
    // Asks for less than the window allows, so Qt stops at the minimum size, and that is what is
    // measured.
    Form->resize(100, 100);
    Settle();
    const QSize least = Form->size();
    EXPECT_EQ(least, Form->minimumSize());
    EXPECT_LT(least.width(), 861);
    EXPECT_LT(least.height(), 606);
    for (const QWidget* w :
         {static_cast<QWidget*>(Peer->Button1()), static_cast<QWidget*>(Peer->Button2()),
          static_cast<QWidget*>(Peer->GroupBox1())}) {
        // The box's group and the buttons are mapped to the form's coordinates, so the check does
        // not depend on which widget is their parent.
        QRect place(w->mapTo(Form.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(Form->rect().contains(place)) << w->objectName().toStdString();
        EXPECT_GE(place.top(), Peer->Image1()->parentWidget()->height());
    }
    EXPECT_LT(Peer->GroupBox1()->geometry().right(), Peer->Button1()->x());
    EXPECT_LT(Peer->Button1()->geometry().right(), Peer->Button2()->x());
}

// The field follows the window's size with the picture at its centre; a picture wider than
// the view keeps its width with a grey margin and a scroll bar.
TEST_F(MirrixWindow, FieldFollowsTheWindowAndScrollsAWidePicture) {
    const std::string largest = "!(Matrix(3,3,1,0,0,5100,-101999,2039960,255,-5100,101999))";
    // Only the matrix is stored and Check() is never called, so the check view still holds zeros
    // at the end of the test.
    ASSERT_TRUE(Peer->Data().Generate(0, 255, 20, 20));
    ClickImage(Qt::LeftButton);
    EXPECT_EQ(ShownDifference(kMatrixCaption, largest), "");

    Form->resize(1000, 700);
    Settle();
    // The strip under the field keeps its 149 pixels, 606 - 457, and the field takes the rest.
    EXPECT_EQ(Peer->Image1()->size(), QSize(1000, 700 - 149));
    // The button keeps its size and its distance of 28 and 29 pixels from the lower right corner.
    EXPECT_EQ(Peer->Button2()->geometry(), QRect(1000 - 28 - 201, 700 - 29 - 97, 201, 97));
    EXPECT_EQ(ShownDifference(kMatrixCaption, largest), "");

    Form->resize(100, 100);
    Settle();
    const int picture = mirrix::ResultPicture(kMatrixCaption, largest).width();
    // Makes sure that the picture really is too wide for the shrunken window; without this the
    // scroll bar checks would test nothing.
    ASSERT_GT(picture + 20, Form->width());
    QScrollArea* view = ImageView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    // The field is 20 pixels wider than the picture, which leaves 10 on each side of it when
    // centred.
    EXPECT_EQ(Peer->Image1()->width(), picture + 20);
    // The viewport's height leaves out the scroll bar, so the field needs no vertical scrolling.
    EXPECT_EQ(Peer->Image1()->height(), view->viewport()->height());
    EXPECT_EQ(ShownDifference(kMatrixCaption, largest), "");
    // The clicks still switch the views.
    ClickImage(Qt::RightButton);
    EXPECT_EQ(ShownDifference(kCheckCaption, kZeros), "");
    // The picture of zeros is narrow enough for the view, so the field shrinks again and the bar
    // goes.
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

TEST(MirrixResultPicture, FramedOnWhite) {
    QImage pic = mirrix::ResultPicture("Матрица инволюции: ", kIdentity)
                     .convertToFormat(QImage::Format_RGB32);
    // Keeps the edge checks from passing on an empty or tiny image, and pixel(0, 0) inside the
    // picture.
    ASSERT_GT(pic.width(), 40);
    ASSERT_GT(pic.height(), 40);
    // The corner gives the colour for all four edges, so the test asks for one unbroken frame that
    // is not white, without fixing which colour it is.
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
    // The caption and the formula differ: a bigger matrix gives a wider picture.
    EXPECT_GT(mirrix::ResultPicture("Матрица инволюции: ",
                                    "!(Matrix(3,3,1,0,0,5100,-101999,2039960,255,-5100,101999))")
                  .width(),
              pic.width());
}

} // namespace
