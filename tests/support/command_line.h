#pragma once
// Checks the programs' command lines share: the picture's format named by the file's extension,
// and the window refused cleanly on a machine without a display.
#include "support/process.h"
#include "support/svg.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// Runs exe with args and then a file name, for each name below. A name ending in a format's
// extension, in any case, is written in that format, with printed on standard output; an SVG is
// valid XML whose viewBox is side (by default the side of the PNG the same arguments write).
// Any other name is a usage error that names the formats, prints nothing and writes nothing; when
// refusal is given, its text for the file's path is the whole of standard error.
inline void ExpectFormatFollowsTheExtension(
    const char* exe, const QStringList& args, const std::string& printed, QSize side = {},
    const std::function<std::string(const std::string& file)>& refusal = {}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase {
        const char* Name;
        QByteArray Magic; // the file's first bytes; empty for a refused name
    };
    const TCase cases[] = {
        {"f.png", "\x89PNG"},
        {"f.PNG", "\x89PNG"},
        {"f.Png", "\x89PNG"},
        {"f.svg", "<?xml"},
        {"f.SVG", "<?xml"},
        {"f.sVg", "<?xml"},
        {"f.pdf", "%PDF"},
        {"f.PDF", "%PDF"},
        {"f.jpg", {}},
        {"f.gif", {}},
        {"f.svgz", {}},
        {"f.png.txt", {}},
        {"f", {}},
        {"f.", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(c.Name);
        TProcessResult r = RunProgram(exe, args + QStringList{file}, {}, true);
        if (c.Magic.isEmpty()) {
            EXPECT_EQ(r.Status, 2);
            EXPECT_NE(r.Err.find("PNG (.png), SVG (.svg) or PDF (.pdf)"), std::string::npos)
                << r.Err;
            if (refusal) {
                EXPECT_EQ(r.Err, refusal(file.toStdString()));
            }
            EXPECT_EQ(r.Out.toStdString(), "");
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out.toStdString(), printed);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(c.Magic));
        if (c.Magic == "\x89PNG" && !side.isValid()) side = QImage(file).size();
        if (c.Magic == "<?xml") {
            TSvg svg = ReadSvg(file);
            EXPECT_EQ(svg.Error, "");
            EXPECT_EQ(svg.ViewBox.toStdString(),
                      QString("0 0 %1 %2").arg(side.width()).arg(side.height()).toStdString());
        }
    }
}

// The window of exe started without a display, with no platform named and with one named that
// cannot start without a display: a usage error with one line on standard error, beginning
// "program: no display".
inline void ExpectWindowRefusesWithoutDisplay(const char* exe, const std::string& program) {
    for (const char* platform : {"", "xcb"}) {
        SCOPED_TRACE(platform);
        TProcessResult window = RunWithoutDisplay(exe, {}, platform);
        EXPECT_EQ(window.Status, 2);
        EXPECT_EQ(window.Out, "");
        ASSERT_FALSE(window.Err.empty());
        EXPECT_EQ(window.Err.find('\n'), window.Err.size() - 1) << window.Err;
        EXPECT_EQ(window.Err.rfind(program + ": no display", 0), 0u) << window.Err;
    }
}

} // namespace testing_support
