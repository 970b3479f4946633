#pragma once
// The start of a program: its window's application object on a display, or, where there is
// none, one line on standard error instead of the platform's abort; and the checks of its
// command line that come before anything is computed.
#include <QApplication>
#include <memory>

class QCommandLineParser;

namespace mathpic::controls {

// The application, or nothing after the line "<program>: no display ..." has been printed;
// the caller then ends with status 2.
std::unique_ptr<QApplication> OpenWindowApplication(int& argc, char** argv, const char* program);

// Whether parser's --png, when set, names a picture format; if not, the line
// "<program>: --png NAME: the name must end in ..." has been printed and the caller ends with
// status 2.
bool PictureNameKnown(const QCommandLineParser& parser, const char* program);

} // namespace mathpic::controls