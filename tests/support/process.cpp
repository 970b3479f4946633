/*
 * Starts child processes and gathers their exit code, output and errors for a test to inspect. The
 * public functions differ in the environment and command line they prepare; Run then does the
 * starting, feeding and waiting. Changes go into a copy of the environment, so the test program's
 * own variables stay as they were.
 */
#include "process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testing_support {
namespace {

TProcessResult Run(const QString& exe, const QStringList& args, const QByteArray& input,
                   const QProcessEnvironment& env, const QString& outputFile = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
    p.start(exe, args);
    // A failed expectation is recorded and the run goes on; gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(p.waitForStarted(20000)) << exe.toStdString();
    if (!input.isEmpty()) p.write(input);
    // Gives the child its end of file; a program that reads its input to the end would otherwise
    // wait on.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << exe.toStdString();
    TProcessResult r;
    // After a crash the exit code means nothing, so -1 stands in for it.
    r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

} // namespace

TProcessResult RunProgram(const QString& exe, const QStringList& args, const QByteArray& input,
                          bool withoutRuntimeDir, const QStringList& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set before the caller's variables are added, so that environment can still name another
    // platform.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (withoutRuntimeDir) env.remove("XDG_RUNTIME_DIR");
    for (const QString& variable : environment) {
        // The first sign splits, so a value may hold more of them: "A=b=c" sets A to "b=c".
        qsizetype equals = variable.indexOf('=');
        env.insert(variable.left(equals), variable.mid(equals + 1));
    }
    return Run(exe, args, input, env);
}

TProcessResult RunTestInChild(const char* filter, const QStringList& environment) {
    return RunProgram(QCoreApplication::applicationFilePath(),
                      {QString("--gtest_filter=") + filter}, {}, false, environment);
}

TProcessResult RunWithoutDisplay(const char* exe, const QStringList& args,
                                 const QString& platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
    return Run(exe, args, {}, env);
}

TProcessResult RunWithFileSizeLimit(const QString& exe, const QStringList& args, int kilobytes,
                                    const QByteArray& input) {
    // the signal is left as the program finds it, so the program itself must not die of it
    const QString script = QStringLiteral("ulimit -f %1; exec \"$0\" \"$@\"").arg(kilobytes);
    // After -c and the script, bash takes exe as $0 and args as $@. The exec replaces the shell,
    // so the status read is the program's own, and the quotes keep arguments with spaces whole.
    return RunProgram(QStringLiteral("/bin/bash"), QStringList{"-c", script, exe} + args, input);
}

TProcessResult RunWithOutputTo(const QString& exe, const QStringList& args,
                               const QString& outputFile, const QByteArray& input) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("XDG_RUNTIME_DIR");
    return Run(exe, args, input, env, outputFile);
}

} // namespace testing_support
