/*
 * Checks a program's start before any work is done. Missing display variables give a null result
 * for the caller to handle, whereas a platform that fails while the application is constructed
 * ends the process inside the message handler, so the caller never regains control.
 */
#include "window_start.h"

#include "picture/picture_file.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace mathpic::controls {
namespace {

// Qt's message handler takes no user argument, so StartMessages gets the program name from here.
const char* StartingProgram = "";

void PrintNoDisplay(const char* program) {
    std::fprintf(stderr,
                 "%s: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset "
                 "or unusable); the command line needs none, see %s --help\n",
                 program, program);
}

// An empty value counts as unset, so DISPLAY= is the same as no DISPLAY.
bool Unset(const char* name) {
    const char* value = std::getenv(name);
    return !value || !*value;
}

// While the application object is made: the platform's notices stay off standard error, and
// its failure to start, which would abort, ends the program with the one line.
void StartMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    PrintNoDisplay(StartingProgram);
    std::fflush(stderr);
    // Qt would abort if this returned; _Exit also skips exit handlers and static destructors while
    // the application is half built.
    std::_Exit(2);
}

} // namespace

std::unique_ptr<QApplication> OpenWindowApplication(int& argc, char** argv, const char* program) {
    // QT_QPA_PLATFORM=offscreen, for one, needs no display, so any value there skips this check.
    if (Unset("QT_QPA_PLATFORM") && Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) {
        PrintNoDisplay(program);
        return nullptr;
    }
    StartingProgram = program;
    QtMessageHandler previous = qInstallMessageHandler(StartMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}

bool PictureNameKnown(const QCommandLineParser& parser, const char* program) {
    if (!parser.isSet("png") || picture::FileFormatOf(parser.value("png"))) return true;
    std::fprintf(stderr, "%s: --png %s: the name must end in %s\n", program,
                 qPrintable(parser.value("png")), picture::kFileFormats);
    return false;
}

} // namespace mathpic::controls
