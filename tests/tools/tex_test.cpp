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

// The picture of a TeX formula is the picture of its formula-language equivalent, pixel for
// pixel, at a size where every difference shows.
TEST(MathpicTex, DrawsWhatTheFormulaLanguageDraws) {
    const TPair pairs[] = {
        {R"(x = \frac{-b \pm \sqrt{b^2-4ac}}{2a})", "x=(-b+-SQRT(b^2-4*a*c))/(2*a)"},
        {R"(\sum_{n=0}^{\infty} \frac{x^n}{n!})", "SUMMA((x^n)/(n!),n=0,INF)"},
        {R"(\begin{pmatrix} 1 & 0 \\ 0 & 1 \end{pmatrix})", "!(MATRIX(2,2,1,0,0,1))"},
        {R"(\lim_{x\to 0}\frac{\sin x}{x} = 1)", "LIM(x->0,sin(x)/x)=1"},
        {R"(\int_a^b f(x)\,dx)", "INT(f*!(x)**SPACE(3)**d*x,a,b)"},
        {"α²+β²≤γ²", "alpha^2+beta^2<=gamma^2"},
    };
    for (const TPair& p : pairs) {
        SCOPED_TRACE(p.Tex);
        QImage tex = Picture({"--tex", "--size", "20", "--", p.Tex});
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
    QImage fromInput = Picture({"--tex", "-"}, R"(\sqrt{x})");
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

// The formulas of the corpus as people write them: most are drawn, the rest refused with a
// position, one batch line each.
TEST(MathpicTex, DrawsMostRealFormulas) {
    std::ifstream in(MATHPIC_TEX_CORPUS);
    ASSERT_TRUE(in);
    std::string input, line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') input += line + "\n";
    QTemporaryDir dir;
    TRun r = Mathpic({"--tex", "--batch", dir.path()}, QByteArray::fromStdString(input));
    int drawn = 0, refused = 0;
    for (const QByteArray& line : r.Out.split('\n')) {
        if (line.isEmpty()) continue;
        std::string report = line.toStdString();
        if (report.find(" ok ") != std::string::npos) {
            ++drawn;
        } else {
            ++refused;
            EXPECT_NE(report.find(" в позиции "), std::string::npos) << report;
        }
    }
    EXPECT_GE(drawn * 100, 85 * (drawn + refused)) << drawn << " of " << drawn + refused;
    EXPECT_EQ(r.Status, refused ? 1 : 0) << r.Err;
}

} // namespace
