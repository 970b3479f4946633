// mathpic --batch on several threads: the same files byte for byte and the same report, in
// input order, whatever the number of threads.
#include "bench/formula_corpus.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

    for (const char* jobs : {"2", "8", "256", ""}) {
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

// A second batch into the folder of a first: every name carries the new picture, each in a new
// file that replaced the old one whole (a hard link to an old one keeps the old bytes), and
// nothing else is left in the folder, on one thread and on several.
TEST(MathpicThreads, ARunOverAnEarlierOneReplacesItsFilesWhole) {
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString out = dir.filePath("out");
        auto batch = [&](const QByteArray& input) {
            return testing_support::RunProgram(MATHPIC_EXE, {"--batch", out, "--jobs", jobs},
                                               input);
        };
        ASSERT_EQ(batch("a\nb\nc\nd\n").Status, 0);
        const QString first = QDir(out).filePath("0001.png");
        QFile old(first);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = old.readAll();
        ASSERT_EQ(::link(QFile::encodeName(first).constData(),
                         QFile::encodeName(dir.filePath("link.png")).constData()),
                  0);
        TRun again = batch("x/y\nsqrt(z)\nc\nd\n");
        ASSERT_EQ(again.Status, 0) << again.Err;

        TRun alone = testing_support::RunProgram(MATHPIC_EXE, {"--batch", dir.filePath("alone")},
                                                 "x/y\nsqrt(z)\nc\nd\n");
        ASSERT_EQ(alone.Status, 0) << alone.Err;
        const std::map<QString, QByteArray> files = Files(out);
        EXPECT_TRUE(files == Files(dir.filePath("alone")));
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 4);
        QFile linked(dir.filePath("link.png"));
        ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
        EXPECT_EQ(linked.readAll(), oldBytes);
        EXPECT_NE(oldBytes, files.at("0001.png"));
    }
}

// New files have the mode the umask leaves of rw-rw-rw-, whichever way they are written.
TEST(MathpicThreads, NewFilesTakeTheModeOfTheUmask) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t old = ::umask(027);
    TRun one = testing_support::RunProgram(MATHPIC_EXE, {"x", "-o", dir.filePath("x.png")});
    TRun many = testing_support::RunProgram(
        MATHPIC_EXE, {"--batch", dir.filePath("many"), "--jobs", "3"}, "a\nb\nc\n");
    ::umask(old);
    ASSERT_EQ(one.Status, 0) << one.Err;
    ASSERT_EQ(many.Status, 0) << many.Err;
    for (const QString& path :
         {dir.filePath("x.png"), dir.filePath("many/0001.png"), dir.filePath("many/0003.png")}) {
        SCOPED_TRACE(path.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

// More threads than cores draw no faster but each keeps fonts of its own: --jobs beyond the
// cores this process may run on draws on one thread a core, and says so.
TEST(MathpicThreads, JobsBeyondTheCoresDrawOnOneThreadACore) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int cores = CPU_COUNT(&set);
    if (cores >= 256) GTEST_SKIP() << "every --jobs fits the cores";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRun r = testing_support::RunProgram(
        MATHPIC_EXE, {"--batch", dir.filePath("out"), "--jobs", "256"}, "a\nb\n");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "mathpic: --jobs 256: drawing on " + std::to_string(cores) +
                         (cores == 1 ? " thread" : " threads") +
                         ", as many as the cores this process may run on\n");
    EXPECT_EQ(r.Out.count(" ok "), 2) << r.Out.toStdString();

    TRun fits = testing_support::RunProgram(
        MATHPIC_EXE, {"--batch", dir.filePath("fits"), "--jobs", QString::number(cores)}, "a\n");
    EXPECT_EQ(fits.Status, 0);
    EXPECT_EQ(fits.Err, "");
}

// The largest peak resident memory of the children waited for so far, in KiB.
long ChildrenPeak() {
    rusage usage{};
    EXPECT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    return usage.ru_maxrss;
}

// Memory is bounded whatever --jobs: more threads add at most the pictures drawn beside the
// first (32 MiB of them at once) and each further thread's own fonts (about 1 MB), never a
// store of glyphs or a picture for every thread.
TEST(MathpicThreads, MemoryOfManyJobsStaysWithinTheBudget) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory is not the program's";
#endif
    // wide lines of three alphabets at 48 pt: pictures of about 1.4 million pixels, hundreds
    // of glyphs
    QString letters;
    for (char16_t c = 'a'; c <= 'z'; ++c)
        letters += QChar(c), letters += QChar(char16_t(c - u'a' + u'A'));
    for (char16_t c = 0x410; c < 0x450; ++c)
        letters += QChar(c);
    for (char16_t c = 0x3B1; c < 0x3CA; ++c)
        if (c != 0x3C2) letters += QChar(c);
    std::mt19937 random(23);
    QString input;
    for (int line = 0; line < 100; ++line) {
        for (int k = 0; k < 150; ++k) {
            if (k > 0) input += u'+';
            input += letters[qsizetype(random() % std::uint32_t(letters.size()))];
        }
        input += u'\n';
    }
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const long threads = std::min(CPU_COUNT(&set), 256);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto batch = [&](const char* jobs) {
        return testing_support::RunProgram(
            MATHPIC_EXE, {"--size", "48", "--batch", dir.filePath(jobs), "--jobs", jobs},
            input.toUtf8());
    };
    TRun one = batch("1");
    ASSERT_EQ(one.Status, 0) << one.Err;
    const long onePeak = ChildrenPeak();
    ASSERT_GT(onePeak, 0);
    TRun many = batch("256");
    ASSERT_EQ(many.Status, 0) << many.Err;
    EXPECT_EQ(many.Out, one.Out);
    // the larger of the two peaks
    EXPECT_LE(ChildrenPeak(), onePeak + 34 * 1024 + 1536 * (threads - 1))
        << "one thread: " << onePeak << " KiB, " << threads << " threads";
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
