#pragma once
// Checks the programs' command lines share: the picture's format named by the file's extension,
// and the window refused cleanly on a machine without a display.
#include "support/process.h"
#include "support/small_disc.h"
#include "support/svg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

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

// Runs exe with args and then a file name of each of names, over an earlier file of that name,
// on a full disc (where a tmpfs can be mounted) and past a file-size limit of 1 KB: each run is
// exit 2 with "cannot write", and leaves the earlier files as they were and nothing else in the
// folder. The pictures must be larger than 1 KB.
inline void ExpectFailedPictureKeepsTheEarlierFile(const char* exe, const QStringList& args,
                                                   const QStringList& names) {
    const QByteArray earlier(4096, 'e');
    auto entries = [](const QString& dir) {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(QDir(dir).filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[name] = f.readAll();
        }
        return files;
    };
    auto check = [&](const QString& dir, const std::function<void()>& prepare,
                     const std::function<TProcessResult(const QString&)>& run) {
        for (const QString& name : names) {
            QFile f(QDir(dir).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(earlier), earlier.size());
        }
        prepare();
        const std::map<QString, QByteArray> before = entries(dir);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            TProcessResult r = run(QDir(dir).filePath(name));
            EXPECT_EQ(r.Status, 2) << r.Err;
            EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
        }
        EXPECT_TRUE(entries(dir) == before);
    };
    {
        SCOPED_TRACE("a full disc");
        TSmallDisc disc(512);
        if (disc.Mounted()) {
            check(
                disc.Path(), [&] { disc.Fill(); },
                [&](const QString& file) {
                    return RunProgram(exe, args + QStringList{file}, {}, true);
                });
        }
    }
    {
        SCOPED_TRACE("a file-size limit");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        check(
            dir.path(), [] {},
            [&](const QString& file) {
                return RunWithFileSizeLimit(exe, args + QStringList{file}, 1);
            });
    }
}

// exe with each of runs (and --help and --version), its standard output a full device: exit 2
// and one line on standard error that names the program and the lost output.
inline void ExpectLostOutputIsExitTwo(const char* exe, const std::string& program,
                                      std::vector<QStringList> runs) {
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    runs.push_back({"--help"});
    runs.push_back({"--version"});
    for (const QStringList& args : runs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        TProcessResult r = RunWithOutputTo(exe, args, "/dev/full");
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, program + ": cannot write standard output: No space left on device\n");
    }
}

} // namespace testing_support
