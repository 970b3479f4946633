// Copying and saving the result picture with Ctrl+C and Ctrl+S, and the picture drawn at the
// window's device pixel ratio.
#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "fractor/form_peer.h"
#include "fractor/wizard_window.h"
#include "picture/picture.h"

#include "support/child.h"
#include "support/dialogs.h"
#include "support/person.h"
#include "support/pictures.h"
#include "support/svg.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace {

using fractor::TForm1;
using fractor::TStep;
using mathpic::controls::TMessageIcon;

const std::string kResult = "2/p-1/(p+2)";

using testing_support::Click;
using testing_support::SamePixels;
using testing_support::TDialogs;
using testing_support::TypeInto;

// The result picture as the window drew it before pixel ratios.
QImage PictureAsBefore(const std::string& formula) {
    return testing_support::PictureAsBefore(12, mathpic::surface::clGreen, mathpic::surface::clBlue,
                                            "ПФ: ", formula, "  ");
}

class FractorCopySave : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TForm1>();
        Peer = std::make_unique<fractor::TForm1TestPeer>(*Form);
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    void Next() { Click(Peer->SpeedButton1()); }

    // Typed and clicked through the three pages to the picture of 2/p-1/(p+2); the focus stays
    // wherever the wizard leaves it.
    void ReachResult() {
        TypeInto(Peer->DenOrderEdit(), "1");
        TypeInto(Peer->NumOrderEdit(), "1");
        TypeInto(Peer->GainEdit(), "2");
        Next();
        ASSERT_EQ(Peer->DenEdits().size(), 1u);
        TypeInto(Peer->DenEdits()[0], "0.5");
        Next();
        ASSERT_EQ(Peer->NumEdits().size(), 1u);
        TypeInto(Peer->NumEdits()[0], "0.25");
        Next();
        ASSERT_EQ(Peer->Step(), TStep::Result);
        ASSERT_EQ(Peer->Data().ResultText(), kResult);
    }

    // Ctrl and the key, on whatever widget has the focus.
    void Press(Qt::Key key) { testing_support::Press(key, Qt::ControlModifier); }

    QTemporaryDir Dir;
    TDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<fractor::TForm1TestPeer> Peer;
};

TEST_F(FractorCopySave, CtrlCCopiesTheFramedPicture) {
    ReachResult();
    QApplication::clipboard()->clear();
    Press(Qt::Key_C);
    QImage copied = QApplication::clipboard()->image();
    EXPECT_TRUE(SamePixels(copied, fractor::ResultPicture(kResult)));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FractorCopySave, CtrlSSavesThePictureAsPng) {
    ReachResult();
    Dialogs.Answer = Dir.filePath("result.png");
    Press(Qt::Key_S);
    ASSERT_EQ(Dialogs.Owners.size(), 1u);
    EXPECT_EQ(Dialogs.Owners[0], Form.get());
    EXPECT_TRUE(Dialogs.Filters[0].contains("*.png") && Dialogs.Filters[0].contains("*.svg"));
    QImage saved(Dialogs.Answer, "PNG");
    EXPECT_TRUE(SamePixels(saved, fractor::ResultPicture(kResult)));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FractorCopySave, CtrlSSavesTheDrawingAsSvgWithText) {
    ReachResult();
    Dialogs.Answer = Dir.filePath("result.svg");
    Press(Qt::Key_S);
    testing_support::TSvg svg = testing_support::ReadSvg(Dialogs.Answer);
    ASSERT_EQ(svg.Error, "");
    EXPECT_TRUE(svg.Text.startsWith(QStringLiteral("ПФ:"))) << svg.Text.toStdString();
    EXPECT_TRUE(svg.Text.contains('p')) << svg.Text.toStdString();
    QImage picture = fractor::ResultPicture(kResult);
    EXPECT_EQ(svg.ViewBox, QString("0 0 %1 %2").arg(picture.width()).arg(picture.height()));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FractorCopySave, CtrlSSavesAPdfOrAPngForANameWithoutExtension) {
    ReachResult();
    struct TCase {
        const char* Answer;
        const char* Written;
        QByteArray Magic;
    };
    for (const TCase& c :
         {TCase{"result.PDF", "result.PDF", "%PDF-"}, TCase{"result", "result.png", "\x89PNG"}}) {
        SCOPED_TRACE(c.Answer);
        Dialogs.Answer = Dir.filePath(c.Answer);
        Press(Qt::Key_S);
        QFile file(Dir.filePath(c.Written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(c.Magic.size()) == c.Magic);
    }
    EXPECT_TRUE(Dialogs.Filters.back().contains("*.pdf"));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// A name whose extension is no format the picture is written in is refused, not written as PNG.
TEST_F(FractorCopySave, CtrlSRefusesOtherExtensions) {
    ReachResult();
    for (const char* name : {"result.jpg", "result.svgz", "result.png.txt"}) {
        SCOPED_TRACE(name);
        Dialogs.Messages.clear();
        Dialogs.Answer = Dir.filePath(name);
        Press(Qt::Key_S);
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_EQ(Dialogs.Messages[0].Icon, TMessageIcon::Error);
        EXPECT_TRUE(Dialogs.Messages[0].Text.contains(".pdf"));
        EXPECT_FALSE(QFile::exists(Dialogs.Answer));
    }
}

TEST_F(FractorCopySave, CancelledDialogWritesNothing) {
    ReachResult();
    Dialogs.Answer.clear();
    Press(Qt::Key_S);
    EXPECT_EQ(Dialogs.Owners.size(), 1u);
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FractorCopySave, FailedWriteIsReported) {
    ReachResult();
    for (const char* name : {"missing/result.png", "missing/result.svg"}) {
        SCOPED_TRACE(name);
        Dialogs.Messages.clear();
        Dialogs.Answer = Dir.filePath(name);
        Press(Qt::Key_S);
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_EQ(Dialogs.Messages[0].Icon, TMessageIcon::Error);
        EXPECT_TRUE(
            Dialogs.Messages[0].Text.startsWith(QStringLiteral("Не удалось записать файл")));
        EXPECT_TRUE(Dialogs.Messages[0].Text.contains(Dialogs.Answer));
        EXPECT_FALSE(QFile::exists(Dialogs.Answer));
    }
}

// Before the result page there is no picture: the keys neither ask nor copy.
TEST_F(FractorCopySave, KeysDoNothingBeforeTheResult) {
    QApplication::clipboard()->setText("kept");
    Press(Qt::Key_C);
    Press(Qt::Key_S);
    EXPECT_TRUE(Dialogs.Owners.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

// Going back from the result page hides the picture, and the keys with it.
TEST_F(FractorCopySave, KeysDoNothingAfterGoingBack) {
    ReachResult();
    Click(Peer->SpeedButton2());
    ASSERT_EQ(Peer->Step(), TStep::NumConstants);
    Press(Qt::Key_S);
    EXPECT_TRUE(Dialogs.Owners.empty());
}

TEST(FractorRatio, AtRatioOneThePictureIsAsBefore) {
    for (const std::string& formula : {kResult, std::string("1/p-2/(p+1)+1/(p+0.5)")}) {
        SCOPED_TRACE(formula);
        EXPECT_TRUE(SamePixels(fractor::ResultPicture(formula, 1.0), PictureAsBefore(formula)));
    }
}

// The dense picture is the service's picture at the ratio's resolution; laid out anew with
// whole-pixel metrics, its sides come out near, not exactly at, the ratio's multiple.
// The dense picture is the window's picture scaled: ratio times its pixels, rounded up, drawn
// from the same layout, recording the ratio and the resolution that keeps its physical size.
TEST(FractorRatio, DensePictureIsTheSinglePictureScaled) {
    QImage single = fractor::ResultPicture(kResult, 1.0);
    for (double ratio : {2.0, 1.5, 1.25}) {
        SCOPED_TRACE(ratio);
        QImage dense = fractor::ResultPicture(kResult, ratio);
        EXPECT_EQ(dense.devicePixelRatio(), ratio);
        EXPECT_EQ(dense.width(), int(std::ceil(single.width() * ratio)));
        EXPECT_EQ(dense.height(), int(std::ceil(single.height() * ratio)));
        EXPECT_NEAR(dense.dotsPerMeterX() * 0.0254, 96 * ratio, 0.5);
    }
}

// Run in a child process with QT_SCALE_FACTOR=2 by the test after it.
TEST(FractorRatio, ChildShowsTheDensePictureAtItsLogicalSize) {
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "run by the next test";
    TDialogs dialogs;
    TForm1 form;
    fractor::TForm1TestPeer peer(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.devicePixelRatioF(), 2.0);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TypeInto(peer.DenOrderEdit(), "1");
    TypeInto(peer.NumOrderEdit(), "1");
    TypeInto(peer.GainEdit(), "2");
    Click(peer.SpeedButton1());
    TypeInto(peer.DenEdits()[0], "0.5");
    Click(peer.SpeedButton1());
    TypeInto(peer.NumEdits()[0], "0.25");
    Click(peer.SpeedButton1());
    ASSERT_EQ(peer.Step(), TStep::Result);
    const QImage& shown = peer.Image1()->Shown();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_TRUE(SamePixels(shown, fractor::ResultPicture(kResult, 2.0)));
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), shown.size() / 2);
    // the field keeps the widget's size, with the picture at its centre
    QImage field = peer.Image1()->Snapshot();
    EXPECT_EQ(field.size(), peer.Image1()->size());
    QPoint centre(field.width() / 2, field.height() / 2);
    EXPECT_NE(field.pixel(centre) & 0xFFFFFF, 0x808080u);
    QSize logical = shown.size() / 2;
    QPoint outside(field.width() / 2 - logical.width() / 2 - 3, field.height() / 2);
    EXPECT_EQ(field.pixel(outside) & 0xFFFFFF, 0x808080u);
}

TEST(FractorRatio, DenseScreenShowsTheDensePicture) {
    testing_support::ExpectPassesInChild("FractorRatio.ChildShowsTheDensePictureAtItsLogicalSize",
                                         {"QT_SCALE_FACTOR=2"});
}

} // namespace
