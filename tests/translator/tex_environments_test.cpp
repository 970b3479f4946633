// TeX's environments and the rows of a display: each row draws its characters in the order
// written, cells sit in their columns, and every misplaced row, cell or tag is refused where it
// stands.
#include "translate.h"

#include "engine/engine.h"
#include "support/fixtures.h"
#include "surface/recorder.h"
#include "translator/tex_reader.h"
#include "translator/unicode_input.h"

#include <QString>

#include <algorithm>
#include <sstream>

using namespace translator_tests;

namespace {

// Checks how TeX tables, display rows and growing delimiters come out, by looking at what is
// drawn. Glyphs builds a formula, draws it on a recorded canvas and turns the text calls into
// positioned glyphs. Rows groups these into strings from top to bottom, or returns a refusal as
// one string that starts with "error: ", so the suites for accepted and for refused formulas share
// one path. Layout tests compare glyph positions, which works across formulas because Glyphs uses
// one origin and one font size. Two tests read the engine's dump of the tree instead, where drawn
// text would not show which node was built.
struct TGlyph {
    std::string Text; // UTF-8
    // Second and third fields of a recorded line. Y grows downwards, so sorting by it gives rows
    // from top to bottom.
    int X = 0, Y = 0;
};

// The characters a TeX formula draws, where it draws them (DejaVu Sans, 20 px).
std::vector<TGlyph> Glyphs(const std::string& utf8) {
    // Throws EIncorrectExpr when the formula is refused; Glyphs lets it through, and Rows turns it
    // into text.
    mathpic::engine::PExpr root =
        mathpic::translator::BuildUtf8(utf8, mathpic::translator::TInputLanguage::Tex);
    testing_support::TBoard board(2000, 600);
    mathpic::surface::TCanvas& canvas = board.Canvas();
    // The tree is attached to the canvas with its font before the drawing. The font's 20 pixels
    // are the measure behind the limits below: 8 for a row, 10 for half an em, 20 for an em.
    testing_support::Attach(*root, canvas, testing_support::MakeFont("DejaVu Sans", -20));
    mathpic::surface::TRecorder recorder;
    // Set after Attach, so that the lines read below come from Draw.
    canvas.SetRecorder(&recorder);
    // The fixed start at 5, 5 lets a test set the Y of one formula against the Y of another.
    root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    // The recorder is declared after the board and so is destroyed first; detaching it here keeps
    // the canvas from holding a pointer to a dead object.
    canvas.SetRecorder(nullptr);
    std::vector<TGlyph> glyphs;
    for (const std::string& line : recorder.Lines) {
        // The stream reads just the leading fields, the call's name, x and y. The text is cut from
        // the whole line below, since reading by fields would split it at its spaces.
        std::istringstream fields(line);
        std::string kind;
        TGlyph g;
        fields >> kind >> g.X >> g.Y;
        if (kind == "TextOut") {
            // From the first quote to the last, so a quote within the text stays part of it. With
            // fewer than two quotes b is not greater than a, and the text stays empty.
            std::size_t a = line.find('"'), b = line.rfind('"');
            if (a != std::string::npos && b > a) g.Text = line.substr(a + 1, b - a - 1);
        } else if (kind == "TextOutW") {
            // The code point is what follows the last "U+". With its default base std::stoul reads
            // it as decimal, so the recorder has to write decimal digits here; digits it cannot
            // read would throw and fail the test.
            char32_t code = char32_t(std::stoul(line.substr(line.rfind("U+") + 2)));
            g.Text = QString::fromUcs4(&code, 1).toStdString();
        }
        // Calls that draw no text leave Text empty and are dropped here. That is why expected rows
        // show no table rules and no fences: the pmatrix of MulticolumnInMatrix gives "a" and
        // "bc", without parentheses.
        if (!g.Text.empty()) glyphs.push_back(g);
    }
    return glyphs;
}

// The rows a formula draws, top to bottom, each its characters left to right: glyphs whose tops
// lie within a third of a line of the row's first are of that row. "error: …" when refused.
std::vector<std::string> Rows(const std::string& utf8) {
    std::vector<TGlyph> glyphs;
    // Only the refusal of a formula is caught. Another exception leaves Rows and fails the test,
    // so it can't pass for an expected error.
    try {
        glyphs = Glyphs(utf8);
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        // One element with the message unchanged, position included, which lets the refusal tests
        // compare the exact wording.
        return {std::string("error: ") + e.what()};
    }
    // The grouping below needs ascending tops: it looks at the latest row only, and a glyph from
    // higher up would be added to it wrongly.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const TGlyph& a, const TGlyph& b) { return a.Y < b.Y; });
    std::vector<std::vector<TGlyph>> rows;
    // Holds the top of the row's first glyph. Its zero is never compared, because the first glyph
    // finds rows empty and sets it.
    int rowTop = 0;
    for (const TGlyph& g : glyphs) {
        // Measured from the row's first glyph, not from the one before, so small steps can't chain
        // two rows together. With tops 100, 106 and 112, the second joins the first, as 6 is not
        // above 8, and the third opens a new row, as 12 is. A difference of exactly 8 still joins.
        if (rows.empty() || g.Y - rowTop > 8) rows.emplace_back(), rowTop = g.Y;
        rows.back().push_back(g);
    }
    std::vector<std::string> out;
    for (auto& row : rows) {
        // Drawing order need not be reading order, so the row is put in order of X. Glyphs with
        // equal X keep the order they had after the sort by Y.
        std::stable_sort(row.begin(), row.end(),
                         [](const TGlyph& a, const TGlyph& b) { return a.X < b.X; });
        std::string s;
        for (const TGlyph& g : row)
            s += g.Text;
        out.push_back(s);
    }
    return out;
}

// One accepted formula and the rows it should draw, as the function Rows returns them.
struct TRowsCase {
    // Becomes the end of the test's name through RowsName, so it has to be unique in its table and
    // made of characters GoogleTest takes in a name, such as letters and digits.
    const char* Id;
    const char* Tex;
    // Top to bottom, without the spaces of math mode; spaces within a text remain, as in "if y>0,
    // else".
    std::vector<std::string> Rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TRowsCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

// Has no state of its own; it ties the TEST_P body to the table of cases given to it below.
class TexRows : public ::testing::TestWithParam<TRowsCase> {};

// Compares the whole list, so a row too many or a glyph that slips into the neighbouring row fails
// as surely as a wrong character.
TEST_P(TexRows, EveryRowDrawsItsCharactersInOrder) {
    EXPECT_EQ(Rows(GetParam().Tex), GetParam().Rows);
}

// Names a test by its Id instead of its index, so that inserting a case in the table does not
// rename those after it.
std::string RowsName(const ::testing::TestParamInfo<TRowsCase>& info) {
    return info.param.Id;
}

// Expected rows follow height, not source order. In Gathered, "x=" stands beside the middle of the
// two rows and so comes between "1" and "2"; in Subarray, x comes before the limits set below it,
// and the sum sign itself is not among the text glyphs. Numbers appear only where a tag is
// written: Align gives "x=1", while \tag{3} gives "x=1(3)" and \tag*{A} gives "x=1A", without
// parentheses. A minus is expected as the sign −, not as a hyphen.
const TRowsCase kRows[] = {
    {"Aligned", R"(\begin{aligned} a &= b+c \\ d+e &= f \end{aligned})", {"a=b+c", "d+e=f"}},
    {"AlignedPairs",
     R"(\begin{aligned} a &= 1 & b &= 2 \\ c &= 3 & d &= 4 \end{aligned})",
     {"a=1b=2", "c=3d=4"}},
    {"AlignStar", R"(\begin{align*} x &\le y \\ &< z \end{align*})", {"x≤y", "<z"}},
    {"Align", R"(\begin{align} x &= 1 \end{align})", {"x=1"}},
    {"Flalign", R"(\begin{flalign} x &= 1 \end{flalign})", {"x=1"}},
    {"Split",
     R"(\begin{equation}\begin{split} a &= b \\ &= c \end{split}\end{equation})",
     {"a=b", "=c"}},
    {"Gather", R"(\begin{gather} a+b \\ c \end{gather})", {"a+b", "c"}},
    {"GatherStar", R"(\begin{gather*} a \\ b \end{gather*})", {"a", "b"}},
    {"Gathered", R"(x=\begin{gathered} 1 \\ 2 \end{gathered})", {"1", "x=", "2"}},
    {"AlignedAt", R"(\begin{alignedat}{2} a &= b & c &= d \end{alignedat})", {"a=bc=d"}},
    {"Alignat", R"(\begin{alignat}{1} a &= b \\ c &= d \end{alignat})", {"a=b", "c=d"}},
    {"AlignatStar", R"(\begin{alignat*}{1} a &= b \end{alignat*})", {"a=b"}},
    {"Multline", R"(\begin{multline} a+b \\ c \\ =d \end{multline})", {"a+b", "c", "=d"}},
    {"MultlineStar", R"(\begin{multline*} a \\ b \end{multline*})", {"a", "b"}},
    {"Equation", R"(\begin{equation} E=mc \end{equation})", {"E=mc"}},
    {"EquationStar", R"(\begin{equation*} E \end{equation*})", {"E"}},
    {"Array", R"(\begin{array}{lcr} a & b & c \\ dd & e & f \end{array})", {"abc", "ddef"}},
    {"ArrayRules",
     R"(\begin{array}{|c|c|}\hline a & b \\ \hline c & d \\ \hline\end{array})",
     {"ab", "cd"}},
    {"ArrayRepeated", R"(\begin{array}{*{3}{c}@{}c} 1&2&3&4 \end{array})", {"1234"}},
    {"ArrayTop", R"(\begin{array}[t]{c} a \\ b \end{array})", {"a", "b"}},
    {"Eqnarray", R"(\begin{eqnarray} a & = & b \end{eqnarray})", {"a=b"}},
    {"MatrixStar", R"(\begin{pmatrix*}[r] -1 & 2 \\ 3 & -4 \end{pmatrix*})", {"−12", "3−4"}},
    {"Smallmatrix", R"(\begin{smallmatrix} a & b \\ c & d \end{smallmatrix})", {"ab", "cd"}},
    {"Psmallmatrix", R"(\begin{psmallmatrix} a \end{psmallmatrix})", {"a"}},
    {"Vmatrix", R"(\begin{Vmatrix} a & b \end{Vmatrix})", {"ab"}},
    {"Subarray", R"(\sum_{\begin{subarray}{l} i<n \\ j \end{subarray}} x)", {"x", "i<n", "j"}},
    {"Substack", R"(\sum_{\substack{0<i<m\\0<j<n}} x)", {"x", "0<i<m", "0<j<n"}},
    {"Cases", R"(\begin{cases} 1 & x>0 \\ 0 & \text{else} \end{cases})", {"1x>0", "0else"}},
    {"Dcases", R"(\begin{dcases} a & b \end{dcases})", {"ab"}},
    {"Rcases", R"(\begin{rcases} a & b \\ c & d \end{rcases} \Rightarrow x)", {"ab", "⇒x", "cd"}},
    {"RowBreakOptions", R"(\begin{aligned} a \\[2pt] b \\* c \end{aligned})", {"a", "b", "c"}},
    {"TrailingRowBreak", R"(\begin{matrix} a \\ b \\ \end{matrix})", {"a", "b"}},
    {"Multicolumn",
     R"(\begin{array}{|c|c|}\hline \multicolumn{2}{|c|}{T} \\ \hline a & b \\ \hline\end{array})",
     {"T", "ab"}},
    {"MulticolumnThenMore",
     R"(\begin{array}{ccc} \multicolumn{2}{l}{x} y & z \end{array})",
     {"xyz"}},
    {"MulticolumnInMatrix",
     R"(\begin{pmatrix} \multicolumn{2}{c}{a} \\ b & c \end{pmatrix})",
     {"a", "bc"}},
    {"Cline",
     R"(\begin{array}{cc} a & b \\ \cline{1-1} \cline{2-2} c & d \end{array})",
     {"ab", "cd"}},
    {"TextInsteadOfRoom",
     R"(\begin{array}{r@{.}l} 3 & 14 \\ 12 & 5 \end{array})",
     {"3.14", "12.5"}},
    {"TextInTheRoom", R"(\begin{array}{c!{:}c} 1 & 2 \end{array})", {"1:2"}},
    {"TextColumn",
     R"(\begin{array}{lp{3cm}} x & if $y>0$, else \\ z & 1 \end{array})",
     {"xif y>0, else", "z1"}},
    {"TextColumnsRepeated", R"(\begin{array}{*{2}{m{1em}}b{2pt}} a & b & c \end{array})", {"abc"}},
    {"Intertext",
     R"(\begin{align} a &= b \\ \intertext{so that} c &= d \end{align})",
     {"a=b", "so that", "c=d"}},
    {"ShortIntertext",
     R"(\begin{gather*} a \\ \shortintertext{or} b \end{gather*})",
     {"a", "or", "b"}},
    {"Diagram", R"(\begin{CD} A @>f>> B \\ @VgVV @AAhA \\ C @<<< D \end{CD})", {"AfB", "gh", "CD"}},
    {"DiagramEmptyArrows", R"(\begin{CD} A @= B @. C \\ @| @. \\ D \end{CD})", {"ABC", "D"}},
    {"DiagramTrailingRowBreak", R"(\begin{CD} A @>>> B \\ \end{CD})", {"AB"}},
    {"TagWithMath", R"(x=1 \tag{$\ast$})", {"x=1(*)"}},
    {"TagStarWithMath", R"(x=1 \tag*{see $n$})", {"x=1see n"}},
    {"DotsAcrossColumns",
     R"(\begin{pmatrix} a & \hdotsfor{2} \\ b & c & d \end{pmatrix})",
     {"a......", "bcd"}},
    {"Shove",
     R"(\begin{multline} a \\ \shoveleft{b} c \\ \shoveright{d} \\ e \end{multline})",
     {"a", "bc", "d", "e"}},
    {"PrimitiveRowBreak", R"(\begin{matrix} a & b \cr c & d \end{matrix})", {"ab", "cd"}},
    {"RowRoomEverywhere", R"(a \\[1em] b \\[-2pt] c)", {"a", "b", "c"}},
    // the whole formula: rows centred, each tag at the right of its row
    {"TopRows", R"(a+b \\ c)", {"a+b", "c"}},
    {"TopRowsTrailing", R"(a \\)", {"a"}},
    {"Tag", R"(x=1 \tag{3})", {"x=1(3)"}},
    {"TagStar", R"(x=1 \tag*{A})", {"x=1A"}},
    {"TagOnSecondRow", R"(a \\ b \tag{2})", {"a", "b(2)"}},
    {"TagsInAlign",
     R"(\begin{align} a &= b \tag{1} \\ c &= d \notag \end{align})",
     {"a=b(1)", "c=d"}},
    {"TagInGather",
     R"(\begin{gather} a \label{eq:a} \tag{A.1} \\ b \nonumber \end{gather})",
     {"a(A.1)", "b"}},
};
INSTANTIATE_TEST_SUITE_P(Environments, TexRows, ::testing::ValuesIn(kRows), RowsName);

// The x of the first glyph of a text in the drawing.
int XOf(const std::vector<TGlyph>& glyphs, const std::string& text, int nth = 0) {
    // nth counts from zero in drawing order. It goes down only on a match, because && skips the
    // decrement for other texts: for "=" with nth 1, the first "=" lowers it to 0 and the second
    // is returned.
    for (const TGlyph& g : glyphs)
        if (g.Text == text && nth-- == 0) return g.X;
    // ADD_FAILURE records the failure and goes on, which a function that returns a value needs,
    // since FAIL would return without one. Two absent glyphs would both give -1 and compare equal,
    // but the test has failed by then.
    ADD_FAILURE() << "no " << text;
    return -1;
}

// aligned: the columns right and left of each &, so the relations of all rows stand under one
// another; gather centres its rows; the room between two pairs is TeX's.
TEST(TexEnvironments, CellsStandInTheirColumns) {
    // The left cells differ in width on purpose: with equal ones the relations would line up even
    // without columns.
    std::vector<TGlyph> aligned = Glyphs(R"(\begin{aligned} a &= b \\ cccc &= dddd \end{aligned})");
    EXPECT_EQ(XOf(aligned, "="), XOf(aligned, "=", 1));
    EXPECT_GT(XOf(aligned, "a"), XOf(aligned, "c")); // the short left cell is set right

    // The same cells under l and r, so that only the column's letter can explain the difference: l
    // gives both rows the same start, r moves the short one right.
    std::vector<TGlyph> left = Glyphs(R"(\begin{array}{l} a \\ cccc \end{array})");
    std::vector<TGlyph> right = Glyphs(R"(\begin{array}{r} a \\ cccc \end{array})");
    EXPECT_EQ(XOf(left, "a"), XOf(left, "c"));
    EXPECT_GT(XOf(right, "a"), XOf(right, "c"));

    // Eight letters are drawn one by one: 0 and 1 are the ends of the first row, 2 and 7 those of
    // the second. First x plus last x is twice the row's centre less one letter's width, the same
    // for both rows, so equal sums mean equal centres. A tolerance of 2 in the sum lets the
    // centres differ by one pixel.
    std::vector<TGlyph> gather = Glyphs(R"(\begin{gather} aa \\ aaaaaa \end{gather})");
    EXPECT_NEAR(XOf(gather, "a") + XOf(gather, "a", 1), XOf(gather, "a", 2) + XOf(gather, "a", 7),
                2);

    // alignedat has no room between its pairs, aligned an em of them
    std::vector<TGlyph> loose = Glyphs(R"(\begin{aligned} a &= b & c &= d \end{aligned})");
    // Both formulas have the same cells, so the distance from b to c differs by the room between
    // the pairs alone. The test asks for more than 10 pixels, half of the 20-pixel em, to leave
    // space for rounding.
    std::vector<TGlyph> tight = Glyphs(R"(\begin{alignedat}{2} a &= b & c &= d \end{alignedat})");
    EXPECT_GT(XOf(loose, "c") - XOf(loose, "b"), XOf(tight, "c") - XOf(tight, "b") + 10);
}

// The left cell of an aligned pair begins as after {}: a sign there keeps its room and class.
TEST(TexEnvironments, AlignedLeftCellsBeginAfterAnOrdinary) {
    // The temporary that owns the tree lives to the end of the return statement, long enough for
    // Dump to walk it through the bare pointer.
    auto tree = [](const std::string& tex) {
        return mathpic::engine::Dump(
            mathpic::translator::BuildUtf8(tex, mathpic::translator::TInputLanguage::Tex).get());
    };
    // 43 is the code of "+". Right after & the plus has an ordinary before it and becomes a
    // TExprSign; at the start of a gathered row nothing precedes it, and the same character
    // becomes a TExprExtSymbol. The pair shows that the cell's beginning makes the difference.
    EXPECT_NE(tree(R"(\begin{aligned} a &+ b \end{aligned})").find("TExprSign 43"),
              std::string::npos);
    EXPECT_NE(tree(R"(\begin{gathered} + b \end{gathered})").find("TExprExtSymbol 43"),
              std::string::npos);
}

// \\[len] adds its room above the next row, in an environment and between the formula's rows;
// a negative one takes room back.
TEST(TexEnvironments, RowRoomMovesTheRowsBelow) {
    // Returns the height of the first b, the row below the break. Everything is drawn from one top
    // edge, so a change of this height is a change of the room above b.
    auto yOf = [](const std::string& tex) {
        for (const TGlyph& g : Glyphs(tex))
            if (g.Text == "b") return g.Y;
        return -1;
    };
    // The height without added room, against which the two variants below are measured.
    int plain = yOf(R"(\begin{aligned} a \\ b \end{aligned})");
    // 1em is 20 pixels here, and half of it is enough to pass, so rounding doesn't matter.
    EXPECT_GT(yOf(R"(\begin{aligned} a \\[1em] b \end{aligned})"), plain + 10);
    // No size is asked for, only the direction: b has to end up higher than with a plain break.
    EXPECT_LT(yOf(R"(\begin{aligned} a \\[-0.5em] b \end{aligned})"), plain);
    // Rows of the whole formula, outside an environment, have to obey the option too. 2em is 40
    // pixels, and more than 20 is required.
    EXPECT_GT(yOf(R"(a \\[2em] b)"), yOf(R"(a \\ b)") + 20);
}

// Multline's first row stands out to the left, its last to the right.
TEST(TexEnvironments, MultlineStaggersItsRows) {
    // Three rows of one letter each, so that the order of their x values shows the stagger: left,
    // between, right.
    std::vector<TGlyph> g = Glyphs(R"(\begin{multline} a \\ b \\ c \end{multline})");
    EXPECT_LT(XOf(g, "a"), XOf(g, "b"));
    EXPECT_LT(XOf(g, "b"), XOf(g, "c"));
}

// ---------------------------------------------------------------------------------------------
// Fences

// \left, \middle and \right with any delimiter LaTeX grows: brackets alone make the bracket
// node, a \middle or another shape the fenced one, its fences in the order written.
TEST(TexFences, EveryDelimiterGrows) {
    // In the dump a fence is a number, with a prime where the closing shape differs from the
    // opening one: \langle and \rangle give 6 and 6', while \| gives a plain 5 at either end. A
    // dot, which draws no fence, is 0. Parentheses alone give TExprBracketed, but with a
    // \middle\vert they turn into fences 1 and 1' around the 4.
    struct TCase {
        const char* Tex;
        const char* Node; // the start of the root's dump
    } cases[] = {
        {R"(\left( a \right))", "TExprBracketed"},
        {R"(\left\langle a \right\rangle)", "TExprFenced 6 6'"},
        {R"(\left< a \right>)", "TExprFenced 6 6'"},
        {R"(\left\langle a \middle| b \right\rangle)", "TExprFenced 6 4 6'"},
        {R"(\left\{ x \;\middle|\; x>0 \right\})", "TExprFenced 3 4 3'"},
        {R"(\left. a \middle/ b \right.)", "TExprFenced 0 9 0"},
        {R"(\left\lfloor a \right\rfloor)", "TExprFenced 7 7'"},
        {R"(\left\lceil a \right\rceil)", "TExprFenced 8 8'"},
        {R"(\left\backslash a \right/)", "TExprFenced 10 9"},
        {R"(\left\uparrow a \right\Downarrow)", "TExprFenced 11 15"},
        {R"(\left\updownarrow a \right\Updownarrow)", "TExprFenced 13 16"},
        {R"(\left\lgroup a \right\rgroup)", "TExprFenced 1 1'"},
        {R"(\left\ulcorner a \right\lrcorner)", "TExprFenced 17 18'"},
        {R"(\left\| a \middle\| b \right\|)", "TExprFenced 5 5 5"},
        {R"(\left\arrowvert a \right\Arrowvert)", "TExprFenced 4 5"},
        {R"(\left( a \middle\vert b \middle\vert c \right))", "TExprFenced 1 4 4 1'"},
    };
    for (const TCase& c : cases) {
        std::string tree = mathpic::engine::Dump(
            mathpic::translator::BuildUtf8(c.Tex, mathpic::translator::TInputLanguage::Tex).get());
        // rfind with start 0 can match at the beginning only, so this checks that the dump starts
        // with Node. What follows, the content between the fences, is left open, and the whole
        // dump is printed on failure.
        EXPECT_EQ(tree.rfind(c.Node, 0), 0u) << c.Tex << ": " << tree;
    }
    // what stands between the fences is drawn in order
    EXPECT_EQ(Rows(R"(\left\langle a \middle| b+c \right\rangle)"),
              std::vector<std::string>{"ab+c"});
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct TEnvError {
    const char* Id;
    std::string Tex;
    // Without the "error: " that Rows puts in front; the test adds it.
    const char* Message; // UTF-8, position included
};

void PrintTo(const TEnvError& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

class TexEnvironmentRefuses : public ::testing::TestWithParam<TEnvError> {};

// A formula that is accepted by mistake fails here as well, since Rows then returns its drawn text
// instead of the message.
TEST_P(TexEnvironmentRefuses, WithMessageAndPosition) {
    const TEnvError& c = GetParam();
    EXPECT_EQ(Rows(c.Tex), std::vector<std::string>{std::string("error: ") + c.Message});
}

// The same rule for names as in RowsName: an Id used twice in the table is an error for
// GoogleTest.
std::string EnvErrorName(const ::testing::TestParamInfo<TEnvError>& info) {
    return info.param.Id;
}

// Positions count characters from 1: in "a & b" the ampersand is at 3. What is expected but never
// comes is reported one past the end, as in Unclosed, whose 22 characters give 23. A wrong closing
// name is reported at the brace after \end. In TooManyColumnsAlignedAt the argument 1 means one
// pair, so two columns: the first & is accepted and the second, at 29, is refused. For a command
// in the wrong place the position is that of its backslash.
const TEnvError kEnvErrors[] = {
    {"Unclosed", R"(\begin{aligned} a &= b)", R"(Ожидается "\end{aligned}" в позиции 23)"},
    {"ClosedByAnother", R"(\begin{gather} a \end{align})",
     R"(Ожидается "\end{gather}" в позиции 22)"},
    {"AmpersandOutside", R"(a & b)", R"(Недопустимый символ в позиции 3)"},
    {"AmpersandAfterRows", R"(a \\ b & c)", R"(Недопустимый символ в позиции 8)"},
    {"TooManyColumnsAlignedAt", R"(\begin{alignedat}{1} a &= b & c \end{alignedat})",
     R"(Слишком много столбцов в позиции 29)"},
    {"TooManyColumnsArray", R"(\begin{array}{cc} a & b & c \end{array})",
     R"(Слишком много столбцов в позиции 25)"},
    {"AmpersandInGather", R"(\begin{gather} a & b \end{gather})",
     R"(Слишком много столбцов в позиции 18)"},
    {"RowBreakInEquation", R"(\begin{equation} a \\ b \end{equation})",
     R"(Ожидается "\end{equation}" в позиции 20)"},
    {"AlignedAtWithoutCount", R"(\begin{alignedat}{x} a \end{alignedat})",
     R"(Ожидается число в позиции 19)"},
    {"BadColumn", R"(\begin{array}{cx} a \end{array})", R"(Недопустимый символ в позиции 16)"},
    {"TextColumnWithoutWidth", R"(\begin{array}{cp} a \end{array})",
     R"(Ожидается "{" в позиции 16)"},
    {"TextColumnWidthWithoutUnit", R"(\begin{array}{p{3}} a \end{array})",
     R"(Ожидается единица длины в позиции 18)"},
    {"DashedColumnRule", R"(\begin{array}{c:c} a \end{array})",
     R"(Недопустимый символ в позиции 16)"},
    {"DashedRowRule", R"(\begin{array}{c} a \\ \hdashline b \end{array})",
     R"(Неподдерживаемая команда \hdashline в позиции 23)"},
    {"MulticolumnOutside", R"(a \multicolumn{2}{c}{x})",
     R"(Команда \multicolumn здесь недопустима в позиции 3)"},
    {"MulticolumnInsideACell", R"(\begin{array}{cc} a \multicolumn{2}{c}{x} \end{array})",
     R"(Команда \multicolumn здесь недопустима в позиции 21)"},
    {"MulticolumnTooWide", R"(\begin{array}{cc} \multicolumn{3}{c}{x} \end{array})",
     R"(Слишком много столбцов в позиции 19)"},
    {"MulticolumnTwoColumns", R"(\begin{array}{cc} \multicolumn{2}{cc}{x} \end{array})",
     R"(Недопустимый символ в позиции 35)"},
    {"ClineWithoutRange", R"(\begin{array}{cc} a \\ \cline{2} b \end{array})",
     R"(Ожидается число в позиции 31)"},
    {"ClineBackwards", R"(\begin{array}{cc} a \\ \cline{2-1} b \end{array})",
     R"(Ожидается число в позиции 31)"},
    {"IntertextInMatrix", R"(\begin{matrix} a \\ \intertext{x} b \end{matrix})",
     R"(Команда \intertext здесь недопустима в позиции 21)"},
    {"IntertextInACell", R"(\begin{align} a &= b \intertext{x} \end{align})",
     R"(Команда \intertext здесь недопустима в позиции 22)"},
    {"DotsOutside", R"(a \hdotsfor{2})", R"(Команда \hdotsfor здесь недопустима в позиции 3)"},
    {"DotsTooWide", R"(\begin{array}{cc} a & \hdotsfor{2} \end{array})",
     R"(Слишком много столбцов в позиции 23)"},
    {"ShoveOutsideMultline", R"(\begin{gather} \shoveleft{a} \end{gather})",
     R"(Команда \shoveleft здесь недопустима в позиции 16)"},
    {"RowRoomWithoutUnit", R"(a \\[2] b)", R"(Ожидается единица длины в позиции 7)"},
    {"RowRoomUnclosed", R"(a \\[2pt b)", R"(Ожидается "]" в позиции 10)"},
    {"NoColumns", R"(\begin{array}{} a \end{array})", R"(Ожидается аргумент в позиции 15)"},
    {"RepeatedColumnsRunAway", R"(\begin{array}{*{1000}{*{1000}{c}}} a \end{array})",
     R"(Слишком много столбцов в позиции 31)"},
    {"TagTwice", R"(a \tag{1} \tag{2})", R"(Команда \tag здесь недопустима в позиции 11)"},
    {"TagInGroup", R"({a \tag{1}})", R"(Команда \tag здесь недопустима в позиции 4)"},
    {"TagInAligned", R"(\begin{aligned} a \tag{1} \end{aligned})",
     R"(Команда \tag здесь недопустима в позиции 19)"},
    {"TagInNestedAlign", R"(x^{\begin{align} a \tag{1} \end{align}})",
     R"(Команда \tag здесь недопустима в позиции 20)"},
    {"HlineOutside", R"(a \hline b)", R"(Команда \hline здесь недопустима в позиции 3)"},
    {"HlineInCell", R"(\begin{array}{c} a \hline \end{array})",
     R"(Команда \hline здесь недопустима в позиции 20)"},
    {"SubstackUnclosed", R"(\substack{a \\ b)", R"(Ожидается "}" в позиции 17)"},
    {"SubstackColumns", R"(\substack{a & b})", R"(Слишком много столбцов в позиции 13)"},
    {"DiagramArrowUnknown", R"(\begin{CD} A @x B \end{CD})", R"(Недопустимый символ в позиции 15)"},
    {"DiagramLabelUnclosed", R"(\begin{CD} A @>a>b \end{CD})",
     R"(Ожидается аргумент в позиции 20)"},
    {"DiagramAmpersand", R"(\begin{CD} A & B \end{CD})", R"(Недопустимый символ в позиции 14)"},
    {"DiagramUnclosed", R"(\begin{CD} A @>>> B)", R"(Ожидается "\end{CD}" в позиции 20)"},
    {"DiagramObjectBeforeUprightArrow", R"(\begin{CD} A @VVV \end{CD})",
     R"(Недопустимый символ в позиции 12)"},
};
// The prefix is the same as for TexRows, which is allowed because it has to be unique only within
// one suite.
INSTANTIATE_TEST_SUITE_P(Environments, TexEnvironmentRefuses, ::testing::ValuesIn(kEnvErrors),
                         EnvErrorName);

// However many rows, cells or repetitions, a table is built or refused with its position.
TEST(TexEnvironments, LargeTablesAreRefusedAtTheirBeginning) {
    // Writes the long inputs. The strings given to it are not raw, so "a\\\\" in the source is a
    // followed by TeX's two backslashes.
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string tooLarge = "Слишком большая таблица в позиции ";
    // The position is 3, the start of the environment after "x+", and not the row at which the
    // table grew too large.
    EXPECT_EQ(Rows("x+\\begin{aligned}" + repeat("a\\\\", 20000) + "\\end{aligned}"),
              std::vector<std::string>{"error: " + tooLarge + "3"});
    // Rows of the formula itself have no \begin to point at, so the refusal names position 1.
    EXPECT_EQ(Rows(repeat("a\\\\", 20000)), std::vector<std::string>{"error: " + tooLarge + "1"});
    EXPECT_EQ(Rows("\\substack{" + repeat("a\\\\", 20000) + "}"),
              std::vector<std::string>{"error: " + tooLarge + "1"});
    // a text between columns of a thousand characters, read again for each of 500 rows
    EXPECT_EQ(Rows("\\begin{array}{c@{" + repeat("x", 1000) + "}c}" + repeat("a&b\\\\", 500) +
                   "\\end{array}"),
              std::vector<std::string>{"error: " + tooLarge + "1"});
    // 100 rows padded to 200 columns: twenty thousand cells
    EXPECT_EQ(Rows("\\begin{matrix}" + repeat("a&", 199) + repeat("\\\\a", 99) + "\\end{matrix}"),
              std::vector<std::string>{"error: " + tooLarge + "1"});
}

} // namespace
