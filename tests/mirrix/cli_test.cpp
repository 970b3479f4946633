// The mirrix program run with options: given and seeded draws, the modulus, the check line,
// refused draws and moduli, and the picture written with --png.
#include "mirrix/matrix.h"
#include "mirrix/matrix_window.h"

#include "support/command_line.h"
#include "support/process.h"
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Status starts at -1, which none of the tests accepts as an exit code. The two streams stay apart
// so that a test can demand that one of them is empty.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Repacks the result of the run; Out becomes a std::string so that it compares byte for byte with
// the expected literals.
TRun Mirrix(const QStringList& args) {
    auto r = testing_support::RunProgram(MIRRIX_EXE, args, {}, true);
    return {r.Status, r.Out.toStdString(), r.Err};
}

// The numbers are passed on unchecked, so refused draws such as Draw(3, 1, 1, 1) can be built too.
// The list comes back by value, and tests append options such as --check to it with <<.
QStringList Draw(int t, int b, int c, int d) {
    return {"--case", QString::number(t), "--b", QString::number(b),
            "--c",    QString::number(c), "--d", QString::number(d)};
}

// Id becomes the end of the test's name, so it has to be unique in its list and made of letters,
// digits or underscores. Out is the whole of standard output, the last newline included.
struct TPrinted {
    const char* Id;
    QStringList Args;
    const char* Out;
};

class MirrixCli : public ::testing::TestWithParam<TPrinted> {};

TEST_P(MirrixCli, PrintsTheMatrix) {
    TRun r = Mirrix(GetParam().Args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, GetParam().Out);
    EXPECT_EQ(r.Err, "");
}

// With N = b*c*d the rows of case 0 are 1, 0, 0, then b*c, 1-N, c*(N-2), then b, -b*d, N-1. For b
// = 2, c = 3, d = 1, N is 6 and they are 1 0 0, 6 -5 12, 2 -2 5. Modulo 5 the remainders keep
// their sign and give 1 0 0, 1 0 2, 2 -2 0. The reduced square of that has 1, -4, -4 on its
// diagonal, and -4 is congruent to 1 modulo 5.
INSTANTIATE_TEST_SUITE_P(
    Worked, MirrixCli,
    ::testing::Values(
        TPrinted{"Smallest", Draw(0, 1, 1, 1), "!(Matrix(3,3,1,0,0,1,0,-1,1,-1,0))\n"},
        TPrinted{"SmallestChecked", Draw(0, 1, 1, 1) << "--check",
                 "!(Matrix(3,3,1,0,0,1,0,-1,1,-1,0))\n!(Matrix(3,3,1,0,0,0,1,0,0,0,1))\n"},
        TPrinted{"CaseZero", Draw(0, 2, 3, 1) << "--check",
                 "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))\n!(Matrix(3,3,1,0,0,0,1,0,0,0,1))\n"},
        TPrinted{"CaseZeroModuloFive",
                 Draw(0, 2, 3, 1) << "--modulo"
                                  << "5"
                                  << "--check",
                 "!(Matrix(3,3,1,0,0,1,0,2,2,-2,0))\n!(Matrix(3,3,1,0,0,0,-4,0,0,0,-4))\n"},
        TPrinted{"CaseOne", Draw(1, 2, 3, 1), "!(Matrix(3,3,-5,6,12,0,1,0,-2,2,5))\n"},
        TPrinted{"CaseTwo", Draw(2, 2, 3, 1) << "--check",
                 "!(Matrix(3,3,5,12,0,-2,-5,0,2,6,1))\n!(Matrix(3,3,1,0,0,0,1,0,0,0,1))\n"},
        TPrinted{"Largest", Draw(0, 255, 20, 20),
                 "!(Matrix(3,3,1,0,0,5100,-101999,2039960,255,-5100,101999))\n"},
        TPrinted{"ModuloOne",
                 Draw(0, 255, 20, 20) << "--modulo"
                                      << "1"
                                      << "--check",
                 "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))\n!(Matrix(3,3,0,0,0,0,0,0,0,0,0))\n"}),
    [](const auto& info) { return std::string(info.param.Id); });

// Splits at newlines. A newline at the very end opens no further line, so two lines that each end
// in one give two entries. An empty text gives none, and an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // For a last line without a newline end is the size of the text, so start goes one past it
        // and the loop ends.
        start = end + 1;
    }
    return lines;
}

// Each seed is run in two separate processes, so nothing carried over inside one process can make
// the draws equal. The last seed is 2^64 - 1, the largest 64-bit unsigned number. Without --modulo
// the square has to be the exact identity, whatever was drawn.
TEST(MirrixCliGenerate, SeedRepeatsTheDrawAndTheSquareIsTheIdentity) {
    for (const char* seed : {"1", "42", "18446744073709551615"}) {
        SCOPED_TRACE(seed);
        TRun first = Mirrix({"--generate", "--seed", seed, "--check"});
        TRun again = Mirrix({"--generate", "--seed", seed, "--check"});
        ASSERT_EQ(first.Status, 0) << first.Err;
        EXPECT_EQ(first.Out, again.Out);
        std::vector<std::string> lines = Lines(first.Out);
        // Fatal, because the checks below index both lines.
        ASSERT_EQ(lines.size(), 2u);
        // rfind with position 0 can match only at the start of the line, so this tests for a
        // prefix.
        EXPECT_EQ(lines[0].rfind("!(Matrix(3,3,", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))");
    }
}

// Ties the options to the class: the program has to print what a TMirrix seeded with 42 holds
// after its first Generate(), unreduced. No matrix is written down, so the test holds for whatever
// that draw is.
TEST(MirrixCliGenerate, SeededDrawMatchesTheGenerator) {
    mirrix::TMirrix probe;
    probe.SetSeed(42);
    probe.Generate();
    TRun r = Mirrix({"--generate", "--seed", "42"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, mirrix::MatrixText(probe.InvMatrix) + "\n");
}

// Message goes without its newline; the test adds it.
struct TRefused {
    const char* Id;
    QStringList Args;
    const char* Message;
};

class MirrixCliRefuses : public ::testing::TestWithParam<TRefused> {};

// All of standard error is compared, so a second message would fail. Standard output has to stay
// empty, which means that the arguments are refused before anything is printed.
TEST_P(MirrixCliRefuses, WithAMessage) {
    TRun r = Mirrix(GetParam().Args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, std::string(GetParam().Message) + "\n");
}

// One text answers a value out of range, a missing option and a value that is not a number.
const char* const kBadDraw =
    "Неверная выборка: нужны --case от 0 до 2, --b от 1 до 255, --c и --d от 1 до 20";
const char* const kBadModulus = "Модуль должен быть целым числом от 1 до 2147483647";

// The numbers lie one step outside their ranges: 3 and -1 for the case, 0 and 256 for b, 0 and 21
// for c. 3000000000 is above 2147483647 and goes with --generate, so a bad modulus is refused
// there as well as beside a given draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrixCliRefuses,
    ::testing::Values(
        TRefused{"CaseThree", Draw(3, 1, 1, 1), kBadDraw},
        TRefused{"CaseNegative", Draw(-1, 1, 1, 1), kBadDraw},
        TRefused{"BZero", Draw(0, 0, 1, 1), kBadDraw},
        TRefused{"B256", Draw(0, 256, 1, 1), kBadDraw},
        TRefused{"CZero", Draw(0, 1, 0, 1), kBadDraw}, TRefused{"C21", Draw(0, 1, 21, 1), kBadDraw},
        TRefused{"D21", Draw(1, 1, 1, 21), kBadDraw},
        TRefused{"DMissing", {"--case", "0", "--b", "1", "--c", "1"}, kBadDraw},
        TRefused{"BNotANumber", {"--case", "0", "--b", "x", "--c", "1", "--d", "1"}, kBadDraw},
        TRefused{"ModulusZero",
                 Draw(0, 1, 1, 1) << "--modulo"
                                  << "0",
                 kBadModulus},
        TRefused{"ModulusBeyond32Bits", {"--generate", "--modulo", "3000000000"}, kBadModulus},
        TRefused{"ModulusNotANumber",
                 Draw(0, 1, 1, 1) << "--modulo"
                                  << "five",
                 kBadModulus}),
    [](const auto& info) { return std::string(info.param.Id); });

// --check alone names no draw to check. Only the mention of --generate is asked for, so the rest
// of the message may change.
TEST(MirrixCliOptions, NothingToDoIsAnError) {
    TRun r = Mirrix({"--check"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("--generate"), std::string::npos) << r.Err;
}

// The picture is the window's: the framed matrix, or the check with --check.
TEST(MirrixCliPicture, WritesTheShownPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase {
        bool Check;
        const char* Caption;
        const char* Text;
    };
    for (const TCase& c :
         {TCase{false, "Матрица инволюции: ", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))"},
          TCase{true, "Проверочная матрица:", "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))"}}) {
        SCOPED_TRACE(c.Check);
        const QString file = dir.filePath(c.Check ? "check.png" : "matrix.png");
        QStringList args = Draw(0, 2, 3, 1) << "--png" << file;
        if (c.Check) args << "--check";
        TRun r = Mirrix(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        QImage written(file);
        ASSERT_FALSE(written.isNull());
        // Both images are brought to one pixel format first, so that the format the PNG reader
        // picks does not count as a difference.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  mirrix::ResultPicture(c.Caption, c.Text).convertToFormat(QImage::Format_RGB32));
    }
}

// --png writes the format the name's extension asks for, in any case; any other name is a
// usage error that writes nothing and prints nothing.
TEST(MirrixCliPicture, FormatFollowsTheExtension) {
    // a refused name has one line that names the program and the name
    testing_support::ExpectFormatFollowsTheExtension(
        MIRRIX_EXE, Draw(0, 2, 3, 1) << "--png", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))\n",
        mirrix::ResultPicture("Матрица инволюции: ", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))").size(),
        [](const std::string& file) {
            return "mirrix: --png " + file +
                   ": the name must end in PNG (.png), SVG (.svg) or PDF (.pdf)\n";
        });
}

// A picture that cannot be written whole, on a full disc or past a file-size limit, leaves the
// earlier file of its name as it was.
TEST(MirrixCliPicture, AFailedWriteKeepsTheEarlierFile) {
    // --png stands last because the file name has to follow it as its value.
    testing_support::ExpectFailedPictureKeepsTheEarlierFile(MIRRIX_EXE,
                                                            Draw(0, 2, 3, 1) << "--check"
                                                                             << "--png",
                                                            {"keep.svg", "keep.pdf"});
}

// The matrix, the help and the version that standard output does not take: exit 2.
TEST(MirrixCliOutput, LostStandardOutputIsExitTwo) {
    testing_support::ExpectLostOutputIsExitTwo(MIRRIX_EXE, "mirrix", {{"--generate"}});
}

// The folder "missing" is never created, so the file cannot be opened. A failed write ends with 2,
// where refused arguments end with 1.
TEST(MirrixCliPicture, UnwritableFileIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRun r = Mirrix(Draw(0, 1, 1, 1) << "--png" << dir.filePath("missing/m.png"));
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
}

// Nothing on the command line needs a display; the window without one says so in one line.
TEST(MirrixWithoutDisplay, CommandLineRunsAndTheWindowRefusesCleanly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("check.png");
    // One run asks for both printed lines and the picture, so drawing without a display is covered
    // as well as printing.
    auto drawn =
        testing_support::RunWithoutDisplay(MIRRIX_EXE, Draw(0, 2, 3, 1) << "--check"
                                                                        << "--png" << file);
    EXPECT_EQ(drawn.Status, 0) << drawn.Err;
    EXPECT_EQ(drawn.Out.toStdString(),
              "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))\n!(Matrix(3,3,1,0,0,0,1,0,0,0,1))\n");
    EXPECT_FALSE(QImage(file).isNull());

    testing_support::ExpectWindowRefusesWithoutDisplay(MIRRIX_EXE, "mirrix");
}

} // namespace
