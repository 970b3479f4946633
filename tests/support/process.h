#pragma once
// Runs a built program of the project as a user would, on the offscreen platform.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace testing_support {

struct TProcessResult {
    int Status = -1; // the exit code; -1 when the program crashed or did not finish
    QByteArray Out;
    std::string Err;
};

// Runs exe with args, feeding input to its standard input. Without XDG_RUNTIME_DIR Qt has a
// notice to give, which a program must keep off standard error; withoutRuntimeDir removes it to
// check. environment adds variables as "NAME=value".
TProcessResult RunProgram(const QString& exe, const QStringList& args, const QByteArray& input = {},
                          bool withoutRuntimeDir = false, const QStringList& environment = {});

// Runs the one test named by filter in a child of this test program, with the variables of
// environment added, for what must be set before the application starts.
TProcessResult RunTestInChild(const char* filter, const QStringList& environment);

// Runs exe with args as on a machine without a display: DISPLAY and WAYLAND_DISPLAY unset, and
// QT_QPA_PLATFORM unset or, when platform is given, naming that platform.
TProcessResult RunWithoutDisplay(const char* exe, const QStringList& args,
                                 const QString& platform = {});

// Runs exe with args as RunProgram does, with files it writes limited to kilobytes (a write
// beyond is cut short and fails with EFBIG instead of killing the program), as on a full
// disc.
TProcessResult RunWithFileSizeLimit(const QString& exe, const QStringList& args, int kilobytes,
                                    const QByteArray& input = {});

} // namespace testing_support
