// Copying and saving the shown matrix with Ctrl+C and Ctrl+S beside the mouse clicks that
// switch the views, and the picture drawn at the window's device pixel ratio.
#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "mirrix/form_peer.h"
#include "mirrix/matrix_window.h"
#include "picture/picture.h"

#include "support/child.h"
#include "support/dialogs.h"
#include "support/person.h"
#include "support/pictures.h"
#include "support/svg.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mathpic::controls::TMessageIcon;
using mirrix::TForm1;

// The matrix of the draw t = 0, b = 2, c = 3, d = 1 that SetUp stores, and below it the unreduced
// square of that matrix.
const std::string kMatrix = "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))";
const std::string kSquare = "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))";

using testing_support::SamePixels;
using testing_support::TDialogs;

// The shown picture as the window drew it before pixel ratios.
QImage PictureAsBefore(const std::string& caption, const std::string& formula) {
    // Goes through the test support and not through mirrix::ResultPicture, so that the ratio test
    // can hold one against the other.
    return testing_support::PictureAsBefore(20, mathpic::surface::clGreen,
                                            mathpic::surface::clBlack, caption, formula, " ");
}

// Each test starts with a known matrix and its square stored in an active window, but with no view
// shown, since both are put into Data() without a click. A test that wants a picture has to click
// the image first.
class MirrixCopySave : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so the tests can rely on
        // the folder, the active window and the stored draw.
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TForm1>();
        Peer = std::make_unique<mirrix::TForm1TestPeer>(*Form);
        Form->show();
        Form->activateWindow();
        // The keys go to the widget that has the focus, so the window has to be active before a
        // test presses any.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        ASSERT_TRUE(Peer->Data().Generate(0, 2, 3, 1));
        // Squares the stored matrix, so it has to come after Generate().
        Peer->Data().Check();
    }

    // The left button shows the matrix, the right one its check.
    void ClickImage(Qt::MouseButton button) { testing_support::Click(Peer->Image1(), button); }
    // Ctrl and the key, on whatever widget has the focus.
    void Press(Qt::Key key) { testing_support::Press(key, Qt::ControlModifier); }
    // The clipboard is emptied first, so an image left from an earlier copy cannot pass for a new
    // one. If the key copies nothing, the image returned is null.
    QImage Copy() {
        QApplication::clipboard()->clear();
        Press(Qt::Key_C);
        return QApplication::clipboard()->image();
    }

    // Members are destroyed from the last to the first: the peer goes before the form it refers
    // to, and the form before the dialogs and the folder it may use.
    QTemporaryDir Dir;
    // Answers the window's dialogs in place of a user: Answer is the file name given to a save,
    // Owners grows by one for each save dialog, and Messages holds the message boxes.
    TDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<mirrix::TForm1TestPeer> Peer;
};

// Each view is copied as it is shown, and the keys leave the clicks their switching.
TEST_F(MirrixCopySave, CtrlCCopiesTheShownView) {
    ClickImage(Qt::LeftButton);
    EXPECT_TRUE(SamePixels(Copy(), mirrix::ResultPicture(mirrix::kMatrixCaption, kMatrix)));
    ClickImage(Qt::RightButton);
    EXPECT_TRUE(SamePixels(Copy(), mirrix::ResultPicture(mirrix::kCheckCaption, kSquare)));
    // Going back to the matrix shows that copying the check did not disturb the stored views.
    ClickImage(Qt::LeftButton);
    EXPECT_TRUE(SamePixels(Copy(), mirrix::ResultPicture(mirrix::kMatrixCaption, kMatrix)));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(MirrixCopySave, CopyingLeavesTheFieldAsItWas) {
    ClickImage(Qt::RightButton);
    // copy() takes pixels of its own, so later drawing in the field cannot change the image kept
    // for the comparison.
    QImage before = Peer->Image1()->Snapshot().copy();
    Copy();
    EXPECT_TRUE(SamePixels(Peer->Image1()->Snapshot(), before));
}

TEST_F(MirrixCopySave, CtrlSSavesPngAndSvg) {
    ClickImage(Qt::RightButton);
    Dialogs.Answer = Dir.filePath("check.png");
    Press(Qt::Key_S);
    // Naming the format makes QImage read the file as PNG whatever its name says, so the content
    // is proved and not just the extension.
    EXPECT_TRUE(SamePixels(QImage(Dialogs.Answer, "PNG"),
                           mirrix::ResultPicture(mirrix::kCheckCaption, kSquare)));

    // The upper-case extension has to choose SVG just as a lower-case one does.
    Dialogs.Answer = Dir.filePath("check.SVG");
    Press(Qt::Key_S);
    testing_support::TSvg svg = testing_support::ReadSvg(Dialogs.Answer);
    ASSERT_EQ(svg.Error, "");
    EXPECT_TRUE(svg.Text.startsWith(QStringLiteral("Проверочная"))) << svg.Text.toStdString();
    EXPECT_EQ(Dialogs.Owners.size(), 2u);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// Answer is left unset, which plays the cancelled dialog. The folder is new for each test, so any
// entry in it would come from this save.
TEST_F(MirrixCopySave, CancelledDialogWritesNothing) {
    ClickImage(Qt::LeftButton);
    Press(Qt::Key_S);
    EXPECT_EQ(Dialogs.Owners.size(), 1u);
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(MirrixCopySave, FailedWriteIsReported) {
    ClickImage(Qt::LeftButton);
    // The folder "missing" does not exist, so both the PNG and the SVG write fail.
    for (const char* name : {"missing/a.png", "missing/a.svg"}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so that the count of one below belongs to this name alone.
        Dialogs.Messages.clear();
        Dialogs.Answer = Dir.filePath(name);
        Press(Qt::Key_S);
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_EQ(Dialogs.Messages[0].Icon, TMessageIcon::Error);
        EXPECT_EQ(Dialogs.Messages[0].Text,
                  QStringLiteral("Не удалось записать файл ") + Dialogs.Answer);
        EXPECT_FALSE(QFile::exists(Dialogs.Answer));
    }
}

// The modulus field keeps its own Ctrl+C while it has the focus; Ctrl+S still saves.
TEST_F(MirrixCopySave, FocusedModulusFieldCopiesItsText) {
    ClickImage(Qt::LeftButton);
    // Ticking the box enables the field; while disabled it could not take the focus.
    QTest::mouseClick(Peer->CheckBox1(), Qt::LeftButton);
    ASSERT_TRUE(Peer->ModEdit()->isEnabled());
    Peer->ModEdit()->setText("17");
    Peer->ModEdit()->setFocus();
    Peer->ModEdit()->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(Peer->ModEdit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "17");
    Dialogs.Answer = Dir.filePath("a.png");
    QTest::keyClick(Peer->ModEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.Owners.size(), 1u);
    EXPECT_TRUE(QFile::exists(Dialogs.Answer));
}

// SetUp has stored both matrices, but no click has shown one, so there is nothing to copy or save.
// The text "kept" would be gone if Ctrl+C touched the clipboard.
TEST_F(MirrixCopySave, NothingShownNothingAsked) {
    QApplication::clipboard()->setText("kept");
    Press(Qt::Key_C);
    Press(Qt::Key_S);
    EXPECT_EQ(Dialogs.Owners.size(), 0u);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST(MirrixRatio, AtRatioOneThePicturesAreAsBefore) {
    EXPECT_TRUE(SamePixels(mirrix::ResultPicture(mirrix::kMatrixCaption, kMatrix, 1.0),
                           PictureAsBefore(mirrix::kMatrixCaption, kMatrix)));
    EXPECT_TRUE(SamePixels(mirrix::ResultPicture(mirrix::kCheckCaption, kSquare, 1.0),
                           PictureAsBefore(mirrix::kCheckCaption, kSquare)));
}

// Run in a child process with QT_SCALE_FACTOR=2 by the test after it.
TEST(MirrixRatio, ChildShowsTheDensePictureAtItsLogicalSize) {
    // Qt takes the scale factor when the application starts, so it cannot be switched on inside a
    // running test program. In an ordinary run this test is skipped.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "run by the next test";
    TDialogs dialogs;
    TForm1 form;
    mirrix::TForm1TestPeer peer(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.devicePixelRatioF(), 2.0);
    ASSERT_TRUE(peer.Data().Generate(0, 2, 3, 1));
    QTest::mouseClick(peer.Image1(), Qt::LeftButton);
    const QImage& shown = peer.Image1()->Shown();
    QImage single = mirrix::ResultPicture(mirrix::kMatrixCaption, kMatrix, 1.0);
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_TRUE(SamePixels(shown, mirrix::ResultPicture(mirrix::kMatrixCaption, kMatrix, 2.0)));
    // Any ratio from 1.7 to 2.3 passes, since text laid out at double density need not measure
    // exactly twice as much.
    EXPECT_NEAR(double(shown.width()) / single.width(), 2.0, 0.3);
    EXPECT_NEAR(double(shown.height()) / single.height(), 2.0, 0.3);
    // The snapshot keeps the field's size at ratio 1, although the picture in it has about twice
    // the pixels each way.
    EXPECT_EQ(peer.Image1()->Snapshot().size(), QSize(861, 457));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST(MirrixRatio, DenseScreenShowsTheDensePicture) {
    // The name has to match the suite and test above; renaming that test means changing it here
    // too.
    testing_support::ExpectPassesInChild("MirrixRatio.ChildShowsTheDensePictureAtItsLogicalSize",
                                         {"QT_SCALE_FACTOR=2"});
}

} // namespace
