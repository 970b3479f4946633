// mathpic --tex: every formula (argument, standard input, batch lines) read as TeX, and the
// same pictures as the formula-language equivalents.
#include "support/process.h"
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

using TRun = testing_support::TProcessResult;

TRun Mathpic(const QStringList& args, const QByteArray& input = {}) {
    return testing_support::RunProgram(MATHPIC_EXE, args, input);
}

QImage Picture(const QStringList& args, const QByteArray& input = {}) {
    TRun r = Mathpic(QStringList{"-o", "-"} + args, input);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage::fromData(r.Out, "PNG");
}

struct TPair {
    const char* Tex;
    const char* Formula;
};

// The picture of a TeX formula whose tree is that of a formula-language one is that formula's
// picture, pixel for pixel, at a size where every difference shows.
TEST(MathpicTex, DrawsWhatTheFormulaLanguageDraws) {
    const TPair pairs[] = {
        {R"(\frac{a}{\sqrt{b}})", "a/SQRT(b)"},
        {R"(\vec{E})", "VECT(E)"},
        {"α^β", "alpha^beta"},
    };
    for (const TPair& p : pairs) {
        SCOPED_TRACE(p.Tex);
        QImage tex = Picture({"--tex", "--look", "classic", "--size", "20", "--", p.Tex});
        QImage formula = Picture({"--size", "20", "--", p.Formula});
        ASSERT_FALSE(tex.isNull());
        EXPECT_EQ(tex.size(), formula.size());
        EXPECT_TRUE(tex == formula);
    }
}

TEST(MathpicTex, ReadsStandardInputAndPrintsTheTree) {
    TRun tree = Mathpic({"--tex", "--tree", "-"}, R"(\frac{a}{b})");
    TRun same = Mathpic({"--tree", "a/b"});
    EXPECT_EQ(tree.Status, 0) << tree.Err;
    EXPECT_EQ(tree.Out, same.Out);
    QImage fromInput = Picture({"--tex", "--look", "classic", "-"}, R"(\sqrt{x})");
    EXPECT_TRUE(fromInput == Picture({"SQRT(x)"}));
}

TEST(MathpicTex, RefusalShowsTheMessageAndACaretUnderTheCommand) {
    TRun r = Mathpic({"--tex", "-o", "-", R"(α+\foo)"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "Неизвестная команда \\foo в позиции 3\nα+\\foo\n  ^\n");
    TRun tree = Mathpic({"--tex", "--tree", R"(\frac{a})"});
    EXPECT_EQ(tree.Status, 1);
    EXPECT_EQ(tree.Err.substr(0, tree.Err.find('\n')), "Ожидается аргумент в позиции 9");
}

// A preamble of definitions serves every formula, drawn and printed as a tree alike; one that
// holds anything but definitions, or cannot be read, is a usage error.
TEST(MathpicTex, MacrosFileServesEveryFormula) {
    QTemporaryDir dir;
    const QString path = dir.filePath("macros.tex");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("% notation\n\\newcommand{\\sq}[1]{#1^2}\n\\DeclareMathOperator{\\tr}{tr}\n");
    file.close();
    EXPECT_TRUE(Picture({"--tex", "--macros", path, R"(\sq{x}+\tr A)"}) ==
                Picture({"--tex", R"(x^2+\operatorname{tr}A)"}));
    TRun tree = Mathpic({"--tex", "--macros", path, "--tree", R"(\sq y)"});
    EXPECT_EQ(tree.Status, 0) << tree.Err;
    EXPECT_EQ(tree.Out, Mathpic({"--tex", "--tree", "y^2"}).Out);
    EXPECT_EQ(Mathpic({"--tex", "--macros", dir.filePath("none.tex"), "x"}).Status, 2);
    EXPECT_EQ(Mathpic({"--macros", path, "x"}).Status, 2);
    QFile bad(dir.filePath("bad.tex"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\\def\\a{1} x");
    bad.close();
    TRun refused = Mathpic({"--tex", "--macros", bad.fileName(), "x"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("Ожидается определение в позиции 11"), std::string::npos)
        << refused.Err;
}

// The formulas of the corpus as people write them, one batch line each: every one is drawn but
// those the corpus marks with a tab and a message, which are refused with that message.
TEST(MathpicTex, DrawsTheRealFormulasAndRefusesTheMarkedOnes) {
    std::ifstream in(MATHPIC_TEX_CORPUS);
    ASSERT_TRUE(in) << MATHPIC_TEX_CORPUS;
    std::string input, line;
    std::vector<std::string> refusals; // per formula, empty when it is drawn
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        input += line.substr(0, tab) + "\n";
        refusals.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    ASSERT_FALSE(refusals.empty());
    QTemporaryDir dir;
    TRun r = Mathpic({"--tex", "--batch", dir.path()}, QByteArray::fromStdString(input));
    QList<QByteArray> reports = r.Out.split('\n');
    ASSERT_EQ(std::size_t(reports.size()), refusals.size() + 1)
        << r.Out.toStdString(); // the last is empty
    EXPECT_TRUE(reports.back().isEmpty());
    bool anyRefused = false;
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        std::string report = reports[qsizetype(i)].toStdString();
        std::string number = QString("%1 ").arg(i + 1, 4, 10, QChar('0')).toStdString();
        if (refusals[i].empty()) {
            EXPECT_EQ(report.rfind(number + "ok ", 0), 0u) << report;
        } else {
            EXPECT_EQ(report, number + "error " + refusals[i]);
            anyRefused = true;
        }
    }
    EXPECT_EQ(r.Status, anyRefused ? 1 : 0) << r.Err;
}

} // namespace

namespace {

// --look chooses the look for either notation; --inline sets text style.
TEST(MathpicTex, LookAndInlineOptions) {
    const QStringList tex{"--tex", "--size", "20", "--", R"(\sum_{i=1}^n \frac{1}{i})"};
    QImage classic = Picture(QStringList{"--look", "classic"} + tex);
    QImage texLook = Picture(QStringList{"--look", "tex"} + tex);
    EXPECT_TRUE(texLook == Picture(tex));
    EXPECT_FALSE(texLook.isNull());
    EXPECT_FALSE(texLook == classic);
    EXPECT_FALSE(Picture(QStringList{"--look", "tex", "--size", "20", "x+1"}) ==
                 Picture({"--size", "20", "x+1"}));
    for (const char* look : {"classic", "tex"})
        EXPECT_LT(Picture(QStringList{"--look", look, "--inline"} + tex).height(),
                  Picture(QStringList{"--look", look} + tex).height());

    TRun bad = Mathpic({"--look", "latex", "x", "-o", "-"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("--look must be classic or tex"), std::string::npos) << bad.Err;
}

} // namespace
