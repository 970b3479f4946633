// mathpic --batch on several threads: the same files byte for byte and the same report, in
// input order, whatever the number of threads.
#include "bench/formula_corpus.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

using TRun = testing_support::TProcessResult;

// The typical formulas with lines that fail in each way between them, three times over.
QByteArray Corpus() {
    std::string wide;
    for (int i = 0; i < 5000; ++i)
        wide += "a+";
    wide += "a";
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (const corpus::TCase& c : corpus::TypicalCases())
            text += c.Formula + "\n";
        text += "a+(b\n";    // rejected
        text += wide + "\n"; // too large a picture
        text += "ab中\n";    // outside the code page
        text += "\n";        // empty
    }
    return QByteArray::fromStdString(text);
}

// Every file of the folder by name, with its bytes.
std::map<QString, QByteArray> Files(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        QFile f(QDir(dir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[name] = f.readAll();
    }
    return files;
}

TEST(MathpicThreads, JobsWriteTheFilesAndReportOfOneThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray input = Corpus();
    const QStringList style = {"--size", "14", "--color", "green", "--caption", "ПФ: "};
    TRun one = testing_support::RunProgram(
        MATHPIC_EXE, style + QStringList{"--batch", dir.filePath("one"), "--jobs", "1"}, input);
    EXPECT_EQ(one.Status, 2) << one.Err; // the picture too large
    const std::map<QString, QByteArray> files = Files(dir.filePath("one"));
    EXPECT_EQ(qsizetype(files.size()), one.Out.count(" ok "));
    EXPECT_GE(files.size(), 3 * corpus::TypicalCases().size());
    EXPECT_TRUE(one.Out.startsWith("0001 ok ")) << one.Out.left(200).toStdString();

    for (const char* jobs : {"2", "8", ""}) {
        SCOPED_TRACE(jobs);
        QString out = dir.filePath(QString("jobs") + jobs);
        QStringList args = style + QStringList{"--batch", out};
        if (*jobs) args += {"--jobs", jobs};
        TRun many = testing_support::RunProgram(MATHPIC_EXE, args, input);
        EXPECT_EQ(many.Status, one.Status) << many.Err;
        EXPECT_EQ(many.Out, one.Out);
        EXPECT_TRUE(Files(out) == files);
    }
}

TEST(MathpicThreads, JobsOutOfRangeAreUsageErrors) {
    QTemporaryDir dir;
    for (const QStringList& args : {QStringList{"--batch", dir.filePath("a"), "--jobs", "0"},
                                    QStringList{"--batch", dir.filePath("a"), "--jobs", "257"},
                                    QStringList{"--batch", dir.filePath("a"), "--jobs", "two"},
                                    QStringList{"--jobs", "2", "x", "-o", dir.filePath("x.png")}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        TRun r = testing_support::RunProgram(MATHPIC_EXE, args, "x\n");
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err.rfind("mathpic: ", 0), 0u) << r.Err;
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
        EXPECT_TRUE(QDir(dir.filePath("a")).isEmpty());
    }
}

} // namespace
