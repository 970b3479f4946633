// Test entry: a GUI application on the offscreen platform, so fonts and images work without a
// display. Built with MATHPIC_WIDGETS it is a widget application, for the tests of controls.
#ifdef MATHPIC_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
