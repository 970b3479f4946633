// The fractor program run with options: the decomposition printed, the wizard's messages on
// standard error for bad input, and the framed picture written with --png.
#include "fractor/wizard_window.h"

#include "support/command_line.h"
#include "support/process.h"
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

TRun Fractor(const QStringList& args) {
    auto r = testing_support::RunProgram(FRACTOR_EXE, args, {}, true);
    return {r.Status, r.Out.toStdString(), r.Err};
}

struct TPrinted {
    const char* Id;
    QStringList Args;
    const char* Text;
};

class FractorCli : public ::testing::TestWithParam<TPrinted> {};

TEST_P(FractorCli, PrintsTheDecomposition) {
    TRun r = Fractor(GetParam().Args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, std::string(GetParam().Text) + "\n");
    EXPECT_EQ(r.Err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Worked, FractorCli,
    ::testing::Values(
        TPrinted{"OneAndOne", {"--gain", "2", "--den", "0.5", "--num", "0.25"}, "2/p-1/(p+2)"},
        TPrinted{
            "TwoAndOne", {"--gain", "1", "--den", "1,2", "--num", "3"}, "1/p-2/(p+1)+1/(p+0.5)"},
        TPrinted{"ThreeAndTwo",
                 {"--gain", "4", "--den", "1,0.5,0.25", "--num", "2,0.1"},
                 "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)"},
        TPrinted{"CancelledPole",
                 {"--gain", "1", "--den", "2,3", "--num", "2"},
                 "1/p-1/(p+0.333333333333333)"},
        TPrinted{"GainOneByDefault", {"--den", "0.5", "--num", "0.25"}, "1/p-0.5/(p+2)"},
        TPrinted{
            "OptionsInAnyOrder", {"--num", "0.25", "--den", "0.5", "--gain", "2"}, "2/p-1/(p+2)"},
        TPrinted{"EightConstants", {"--den", "1,2,3,4,5,6,7,8", "--num", "1,2,3,4,5,6,7,8"}, "1/p"},
        // Without --num (or with an empty list) the numerator is of order 0.
        TPrinted{"NumeratorLeftOut", {"--den", "1"}, "1/p-1/(p+1)"},
        TPrinted{"NumeratorLeftOutTwoPoles",
                 {"--gain", "2", "--den", "0.5,0.25"},
                 "2/p-4/(p+2)+2/(p+4)"},
        TPrinted{"NumeratorEmpty", {"--den", "1", "--num", ""}, "1/p-1/(p+1)"}),
    [](const auto& info) { return std::string(info.param.Id); });

// Bad input: the wizard's message alone on standard error, status 1, nothing printed.
struct TRefused {
    const char* Id;
    QStringList Args;
    const char* Message;
};

class FractorCliRefuses : public ::testing::TestWithParam<TRefused> {};

TEST_P(FractorCliRefuses, WithTheWizardsMessage) {
    TRun r = Fractor(GetParam().Args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, std::string(GetParam().Message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FractorCliRefuses,
                         ::testing::Values(TRefused{"NoDenominator",
                                                    {"--num", "1"},
                                                    "Не верно задан порядок знаменателя"},
                                           TRefused{"NineDenominators",
                                                    {"--den", "1,2,3,4,5,6,7,8,9", "--num", "1"},
                                                    "Не верно задан порядок знаменателя"},
                                           TRefused{"OrderBeforeGain",
                                                    {"--gain", "0", "--den", "1,2,3,4,5,6,7,8,9",
                                                     "--num", "1"},
                                                    "Не верно задан порядок знаменателя"},
                                           TRefused{"NineNumerators",
                                                    {"--den", "1", "--num", "1,2,3,4,5,6,7,8,9"},
                                                    "Не верно задан порядок числителя"},
                                           TRefused{"GainZero",
                                                    {"--gain", "0", "--den", "1", "--num", "1"},
                                                    "Не верно задан коэфициент усиления"},
                                           TRefused{"GainNotANumber",
                                                    {"--gain", "two", "--den", "1", "--num", "1"},
                                                    "Не верно задан коэфициент усиления"},
                                           TRefused{"GainNegative",
                                                    {"--gain", "-2", "--den", "1", "--num", "1"},
                                                    "Не верно задан коэфициент усиления"},
                                           TRefused{"SecondDenominatorZero",
                                                    {"--den", "1,0.0,3", "--num", "1"},
                                                    "Не верно введен коэфициент №2"},
                                           TRefused{"ThirdDenominatorEmpty",
                                                    {"--den", "1,2,", "--num", "1"},
                                                    "Не верно введен коэфициент №3"},
                                           TRefused{"FirstNumeratorNotANumber",
                                                    {"--den", "1", "--num", "x,1"},
                                                    "Не верно введен коэфициент №1"}),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(FractorCliPicture, WritesTheFramedResultPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("result.png");
    TRun r = Fractor({"--gain", "2", "--den", "0.5", "--num", "0.25", "--png", file});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "2/p-1/(p+2)\n");
    QImage written(file);
    ASSERT_FALSE(written.isNull());
    QImage expected = fractor::ResultPicture("2/p-1/(p+2)");
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST(FractorCliPicture, UnwritableFileIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRun r = Fractor({"--den", "1", "--num", "2", "--png", dir.filePath("missing/result.png")});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
}

// A file the disc cuts short (writes beyond 1 KB fail): each format reports it, exits 2 and
// leaves no file behind, rather than keeping a truncated picture and saying it was written.
TEST(FractorCliPicture, AFileCutShortIsReportedAndNotLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"cut.png", "cut.svg", "cut.pdf"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(name);
        auto r = testing_support::RunWithFileSizeLimit(
            FRACTOR_EXE, {"--den", "1,0.5,0.25,2,3,4,5,6", "--num", "0.2,0.3", "--png", file}, 1);
        EXPECT_EQ(r.Status, 2) << r.Err;
        EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
        EXPECT_FALSE(QFile::exists(file));
    }
    // the same picture without the limit is larger than 1 KB in each format
    for (const char* name : {"whole.png", "whole.svg", "whole.pdf"}) {
        const QString file = dir.filePath(name);
        TRun r = Fractor({"--den", "1,0.5,0.25,2,3,4,5,6", "--num", "0.2,0.3", "--png", file});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_GT(QFile(file).size(), 1024) << name;
    }
}

// A picture that cannot be written whole, on a full disc or past a file-size limit, leaves the
// earlier file of its name as it was.
TEST(FractorCliPicture, AFailedWriteKeepsTheEarlierFile) {
    testing_support::ExpectFailedPictureKeepsTheEarlierFile(
        FRACTOR_EXE, {"--den", "1,0.5,0.25,2,3,4,5,6", "--num", "0.2,0.3", "--png"},
        {"keep.png", "keep.svg", "keep.pdf"});
}

// The decomposition, the help and the version that standard output does not take: exit 2.
TEST(FractorCliOutput, LostStandardOutputIsExitTwo) {
    testing_support::ExpectLostOutputIsExitTwo(FRACTOR_EXE, "fractor", {{"--den", "1"}});
}

// --png writes the format the name's extension asks for, in any case; any other name is a
// usage error that writes nothing and prints nothing.
TEST(FractorCliPicture, FormatFollowsTheExtension) {
    // a refused name has one line that names the program and the name
    testing_support::ExpectFormatFollowsTheExtension(
        FRACTOR_EXE, {"--gain", "2", "--den", "0.5", "--num", "0.25", "--png"}, "2/p-1/(p+2)\n",
        fractor::ResultPicture("2/p-1/(p+2)").size(), [](const std::string& file) {
            return "fractor: --png " + file +
                   ": the name must end in PNG (.png), SVG (.svg) or PDF (.pdf)\n";
        });
}

// Nothing on the command line needs a display; the window without one says so in one line.
TEST(FractorWithoutDisplay, CommandLineRunsAndTheWindowRefusesCleanly) {
    auto printed =
        testing_support::RunWithoutDisplay(FRACTOR_EXE, {"--den", "0.5", "--num", "0.25"});
    EXPECT_EQ(printed.Status, 0) << printed.Err;
    EXPECT_EQ(printed.Out.toStdString(), "1/p-0.5/(p+2)\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("result.png");
    auto drawn = testing_support::RunWithoutDisplay(FRACTOR_EXE, {"--den", "1", "--png", file});
    EXPECT_EQ(drawn.Status, 0) << drawn.Err;
    EXPECT_FALSE(QImage(file).isNull());

    testing_support::ExpectWindowRefusesWithoutDisplay(FRACTOR_EXE, "fractor");
}

TEST(FractorCliOptions, UsageErrorsAndHelp) {
    TRun stray = Fractor({"--den", "1", "--num", "1", "extra"});
    EXPECT_EQ(stray.Status, 2);
    EXPECT_NE(stray.Err.find("extra"), std::string::npos);
    TRun unknown = Fractor({"--bogus"});
    EXPECT_EQ(unknown.Status, 2);
    TRun help = Fractor({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--den"), std::string::npos);
}

} // namespace
