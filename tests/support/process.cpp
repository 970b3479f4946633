#include "process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testing_support {

TProcessResult RunProgram(const char* exe, const QStringList& args, const QByteArray& input,
                          bool withoutRuntimeDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (withoutRuntimeDir) env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.start(exe, args);
    EXPECT_TRUE(p.waitForStarted(20000)) << exe;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << exe;
    TProcessResult r;
    r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

} // namespace testing_support
