#pragma once
// The message handler of the programs' command-line runs: standard error carries the program's
// own report, whose first line callers read, and Qt's notices (such as a missing
// XDG_RUNTIME_DIR) would stand before it. Only critical and fatal messages pass.
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace mathpic::controls {

inline void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

} // namespace mathpic::controls