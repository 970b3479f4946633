// Calls that need fonts, made in a program that has no QGuiApplication: each refuses with a
// std::logic_error that says what is missing, instead of bringing the process down. This
// program has its own entry, without the application object of the other test programs.
#include "picture/picture.h"
#include "picture/renderer.h"
#include "surface/canvas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

struct TNeedsFonts {
    const char* Id;
    std::function<void()> Call;
};

const TNeedsFonts kCalls[] = {
    {"measure text", [] { mathpic::surface::TCanvas().TextWidth("x"); }},
    {"text metrics", [] { mathpic::surface::TCanvas().GetTextMetrics(); }},
    {"draw text",
     [] {
         mathpic::surface::TBitmap bitmap;
         bitmap.SetSize(20, 20);
         bitmap.Canvas().TextOut(0, 0, "x");
     }},
    {"picture",
     [] {
         mathpic::picture::TDrawSession session;
         mathpic::picture::ExprBitmap("", "a/b", "");
     }},
    {"face", [] { mathpic::surface::ResolveFace("Times New Roman"); }},
};

} // namespace

TEST(WithoutGuiApplication, CallsThatNeedFontsThrowALogicError) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    for (const TNeedsFonts& c : kCalls) {
        SCOPED_TRACE(c.Id);
        try {
            c.Call();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("QGuiApplication"), std::string::npos) << e.what();
        }
    }
}

// Once the application is gone the same calls refuse again, although this thread realised
// fonts under it; a new application draws the same picture as the first.
TEST(WithoutGuiApplication, AfterTheApplicationIsGoneCallsThrowALogicError) {
    const mathpic::picture::TRenderer renderer;
    QImage first;
    {
        int argc = 1;
        char name[] = "noapp_tests";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        first = renderer.Render("kmn+wvu");
        ASSERT_FALSE(first.isNull());
    }
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_THROW(renderer.Render("kmn+wvu"), std::logic_error);
    EXPECT_THROW(renderer.Layout("kmn+wvu"), std::logic_error);
    for (const TNeedsFonts& c : kCalls) {
        SCOPED_TRACE(c.Id);
        EXPECT_THROW(c.Call(), std::logic_error);
    }
    int argc = 1;
    char name[] = "noapp_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication again(argc, argv);
    EXPECT_EQ(renderer.Render("kmn+wvu"), first);
}

// Shapes need no fonts and keep working.
TEST(WithoutGuiApplication, ShapesStillDraw) {
    mathpic::surface::TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas().Brush.Color = mathpic::surface::clBlack;
    bitmap.Canvas().FillRect(2, 2, 5, 5);
    EXPECT_EQ(bitmap.Image().pixel(3, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(bitmap.Image().pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
