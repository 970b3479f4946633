#pragma once
// The start of a program's window: the application object on a display, or, where there is
// none, one line on standard error instead of the platform's abort.
#include <QApplication>
#include <memory>

namespace controls {

// The application, or nothing after the line "<program>: no display ..." has been printed;
// the caller then ends with status 2.
std::unique_ptr<QApplication> OpenWindowApplication(int& argc, char** argv, const char* program);

} // namespace controls
