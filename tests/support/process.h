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

// Runs exe with args as RunProgram does, with files it writes limited to kilobytes (ulimit -f),
// the signal of a write beyond left as the program sets it.
TProcessResult RunWithFileSizeLimit(const QString& exe, const QStringList& args, int kilobytes,
                                    const QByteArray& input = {});

// Runs exe with args as RunProgram does, its standard output going to outputFile (such as
// /dev/full) instead of being read.
TProcessResult RunWithOutputTo(const QString& exe, const QStringList& args,
                               const QString& outputFile, const QByteArray& input = {});

} // namespace testing_support
