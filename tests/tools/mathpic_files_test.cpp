// mathpic's files replaced whole and its failed writes reported: a full disc, a file-size limit,
// a batch killed at any moment, the mode of a replaced file, and standard output that takes
// nothing.
#include "bench/formula_corpus.h"
#include "support/process.h"
#include "support/small_disc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TRun = testing_support::TProcessResult;

TRun Mathpic(const QStringList& args, const QByteArray& input = {}) {
    return testing_support::RunProgram(MATHPIC_EXE, args, input);
}

// Every entry of the folder, hidden ones included, by name with its bytes.
std::map<QString, QByteArray> Entries(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(QDir(dir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = f.readAll();
    }
    return files;
}

// A PNG file from its signature to its end chunk, which decodes.
bool IsWholePng(const QByteArray& bytes) {
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.startsWith(kSignature) && bytes.endsWith(kEnd) &&
           !QImage::fromData(bytes, "PNG").isNull();
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Lines of the typical formulas, count of them, each with suffix appended.
QByteArray TypicalLines(int count, const std::string& suffix = {}) {
    const std::vector<corpus::TCase>& cases = corpus::TypicalCases();
    std::string text;
    for (int i = 0; i < count; ++i)
        text += cases[std::size_t(i) % cases.size()].Formula + suffix + "\n";
    return QByteArray::fromStdString(text);
}

// A long sum whose picture takes more than the room a test leaves.
QString LongFormula() {
    QString formula = "a";
    for (int i = 0; i < 60; ++i)
        formula += QString("+x_%1^2/(1+y)").arg(i);
    return formula;
}

// On a full disc a picture, a drawing and a batch over earlier files each fail with exit 2 and
// a message, and leave every earlier file as it was and nothing else in the folder.
TEST(MathpicFiles, AFullDiscKeepsTheEarlierFilesAndLeavesNothingElse) {
    testing_support::TSmallDisc disc(512);
    if (!disc.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    for (const char* name : {"keep.png", "keep.svg"})
        ASSERT_EQ(Mathpic({"x+1", "-o", disc.Path(name)}).Status, 0);
    const QString out = disc.Path("out");
    ASSERT_EQ(Mathpic({"--batch", out}, "a\nb\nc\n").Status, 0);
    const std::map<QString, QByteArray> top = Entries(disc.Path()), batch = Entries(out);
    disc.Fill();
    const std::map<QString, QByteArray> filled = Entries(disc.Path());

    for (const char* name : {"keep.png", "keep.svg", "new.png"}) {
        SCOPED_TRACE(name);
        TRun r = Mathpic({LongFormula(), "-o", disc.Path(name)});
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("mathpic: cannot write '" + disc.Path(name).toStdString() + "': "),
                  std::string::npos)
            << r.Err;
    }
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        TRun r = Mathpic({"--batch", out, "--jobs", jobs},
                         QByteArray("x/y\n") + LongFormula().toUtf8() + "\nsqrt(z)\nw\n");
        EXPECT_EQ(r.Status, 2);
        EXPECT_TRUE(r.Out.startsWith("0001 error cannot write")) << r.Out.toStdString();
        EXPECT_EQ(r.Out.count(" error cannot write "), 4) << r.Out.toStdString();
    }
    EXPECT_TRUE(Entries(disc.Path()) == filled);
    EXPECT_TRUE(Entries(out) == batch);

    // with room again the same names take the new pictures, and nothing else is left
    disc.Empty();
    EXPECT_EQ(Mathpic({LongFormula(), "-o", disc.Path("keep.png")}).Status, 0);
    EXPECT_EQ(Mathpic({"--batch", out, "--jobs", "3"}, "x/y\nz\n").Status, 0);
    EXPECT_NE(Entries(disc.Path()).at("keep.png"), top.at("keep.png"));
    const std::map<QString, QByteArray> after = Entries(out);
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at("0003.png"), batch.at("0003.png"));
    EXPECT_NE(after.at("0001.png"), batch.at("0001.png"));
}

// Writes past `ulimit -f` fail like any other, without the signal trapped by the caller: exit 2,
// the earlier file kept, the rest of a batch drawn and reported.
TEST(MathpicFiles, AFileSizeLimitKeepsTheEarlierFileAndTheBatchGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keep = dir.filePath("keep.png");
    ASSERT_EQ(Mathpic({"x+1", "-o", keep}).Status, 0);
    const std::map<QString, QByteArray> before = Entries(dir.path());
    TRun r = testing_support::RunWithFileSizeLimit(MATHPIC_EXE, {LongFormula(), "-o", keep}, 1);
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_NE(r.Err.find("File too large"), std::string::npos) << r.Err;
    EXPECT_TRUE(Entries(dir.path()) == before);

    const QString out = dir.filePath("out");
    const QByteArray input = "x\n" + LongFormula().toUtf8() + "\ny\n";
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        ASSERT_EQ(Mathpic({"--batch", out}, "a\nb\nc\n").Status, 0);
        const std::map<QString, QByteArray> earlier = Entries(out);
        TRun batch = testing_support::RunWithFileSizeLimit(
            MATHPIC_EXE, {"--batch", out, "--jobs", jobs}, 1, input);
        EXPECT_EQ(batch.Status, 2) << batch.Err;
        const QList<QByteArray> lines = batch.Out.split('\n');
        ASSERT_EQ(lines.size(), 4) << batch.Out.toStdString();
        EXPECT_TRUE(lines[0].startsWith("0001 ok ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("0002 error cannot write")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith("0003 ok ")) << lines[2].toStdString();
        const std::map<QString, QByteArray> after = Entries(out);
        EXPECT_EQ(after.size(), 3u);
        EXPECT_EQ(after.at("0002.png"), earlier.at("0002.png"));
        EXPECT_NE(after.at("0001.png"), earlier.at("0001.png"));
        EXPECT_TRUE(IsWholePng(after.at("0003.png")));
    }
}

// A batch killed at random moments, on a fresh folder and over an earlier run, on one thread
// and on several: every file under a final name is a whole picture, no earlier picture is lost,
// and all that may stay besides is a hidden temporary file of a recognisable name.
TEST(MathpicFiles, ABatchKilledAtAnyMomentLeavesOnlyWholePictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray earlierLines = TypicalLines(600), laterLines = TypicalLines(600, "+1");
    const QRegularExpression finalName("^\\d{4}\\.png$"),
        temporaryName("^\\.\\d{4}\\.png\\.[A-Za-z0-9]{6}$");

    ASSERT_EQ(Mathpic({"--batch", dir.filePath("earlier"), "--jobs", "1"}, earlierLines).Status, 0);
    const std::map<QString, QByteArray> earlier = Entries(dir.filePath("earlier"));
    ASSERT_EQ(earlier.size(), 600u);
    // the kills fall within the time a whole run takes on several threads, the quickest
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(Mathpic({"--batch", dir.filePath("whole"), "--jobs", "8"}, laterLines).Status, 0);
    const qint64 wholeRun = clock.elapsed() + 1;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> moment(0, wholeRun * 1000);
    for (int kill = 0; kill < 12; ++kill) {
        const bool fresh = kill % 4 == 0;
        const QString jobs = kill % 2 ? "8" : "1";
        const QString out = dir.filePath(fresh ? QString("fresh%1").arg(kill) : "earlier");
        SCOPED_TRACE((fresh ? "fresh, jobs " : "over the earlier run, jobs ") + jobs.toStdString());
        QProcess p;
        p.start(MATHPIC_EXE, {"--batch", out, "--jobs", jobs});
        ASSERT_TRUE(p.waitForStarted());
        p.write(laterLines);
        p.waitForBytesWritten(); // QProcess hands the input over only when waited on
        p.closeWriteChannel();
        QThread::usleep(static_cast<unsigned long>(moment(random)));
        p.kill();
        ASSERT_TRUE(p.waitForFinished());

        for (const auto& [name, bytes] : Entries(out)) {
            if (temporaryName.match(name).hasMatch()) continue;
            EXPECT_TRUE(finalName.match(name).hasMatch()) << name.toStdString();
            EXPECT_TRUE(IsWholePng(bytes)) << name.toStdString();
        }
        if (!fresh) {
            for (const auto& [name, bytes] : earlier)
                EXPECT_TRUE(QFile::exists(QDir(out).filePath(name))) << name.toStdString();
        }
    }
}

// A replaced file keeps its mode; it is a new file, so a hard link to the old one keeps the old
// bytes; a symbolic link stays a link and its target takes the picture.
TEST(MathpicFiles, AReplacedFileKeepsItsModeAndLinksAreKeptApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("a.png"), hard = dir.filePath("hard.png"),
                  soft = dir.filePath("soft.png");
    ASSERT_EQ(Mathpic({"x", "-o", file}).Status, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0604), 0);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link("a.png", soft));
    const QByteArray old = Entries(dir.path()).at("a.png");

    ASSERT_EQ(Mathpic({"x/y", "-o", file}).Status, 0);
    EXPECT_EQ(ModeOf(file), 0604u);
    std::map<QString, QByteArray> files = Entries(dir.path());
    EXPECT_EQ(files.at("hard.png"), old);
    EXPECT_NE(files.at("a.png"), old);
    EXPECT_TRUE(IsWholePng(files.at("a.png")));

    ASSERT_EQ(Mathpic({"sqrt(z)", "-o", soft}).Status, 0);
    EXPECT_EQ(QFileInfo(soft).symLinkTarget(), file);
    files = Entries(dir.path());
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("soft.png"), files.at("a.png"));
    EXPECT_NE(files.at("a.png"), old);
    EXPECT_EQ(ModeOf(file), 0604u);
}

// Output that standard output does not take (a full device) is exit 2 with a message, for
// the help, the version, a picture on "-", the tree and a batch's report; the batch still
// writes its files.
TEST(MathpicOutput, LostStandardOutputIsExitTwoWithAMessage) {
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QStringList& args :
         {QStringList{"--help"}, QStringList{"--version"}, QStringList{"x", "-o", "-"},
          QStringList{"--tree", "x"}, QStringList{"--batch", dir.filePath("one"), "--jobs", "1"},
          QStringList{"--batch", dir.filePath("three"), "--jobs", "3"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        TRun r = testing_support::RunWithOutputTo(MATHPIC_EXE, args, "/dev/full", "a\nb/c\n");
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "mathpic: cannot write standard output: No space left on device\n");
    }
    for (const char* out : {"one", "three"})
        EXPECT_EQ(Entries(dir.filePath(out)).size(), 2u) << out;
}

} // namespace
