// The TeX reader: a TeX formula is drawn as written, atom after atom; every refusal names its
// fault and the position as written.
#include "translate.h"

#include "engine/engine.h"
#include "support/fixtures.h"
#include "surface/recorder.h"
#include "translator/tex_chemistry.h"
#include "translator/tex_lexer.h"
#include "translator/tex_mathlist.h"
#include "translator/tex_reader.h"
#include "translator/unicode_input.h"

#include <QString>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace translator_tests;

namespace {

std::string TexTree(const std::string& utf8) {
    try {
        mathpic::engine::PExpr root =
            mathpic::translator::BuildUtf8(utf8, mathpic::translator::TInputLanguage::Tex);
        if (!root) return "null";
        if (root->Next()) return "several roots: " + mathpic::engine::Dump(root.get());
        return mathpic::engine::Dump(root.get());
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        return std::string("error: ") + e.what();
    }
}

// The characters a formula draws, from left to right (a character's left edge decides; the
// parts of a stack are drawn apart), or "error: <message>".
std::string Drawn(const std::string& utf8) {
    mathpic::engine::PExpr root;
    try {
        root = mathpic::translator::BuildUtf8(utf8, mathpic::translator::TInputLanguage::Tex);
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        return std::string("error: ") + e.what();
    }
    testing_support::TBoard board(2000, 400);
    mathpic::surface::TCanvas& canvas = board.Canvas();
    testing_support::Attach(*root, canvas, testing_support::MakeFont("DejaVu Sans", -20));
    mathpic::surface::TRecorder recorder;
    canvas.SetRecorder(&recorder);
    root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    canvas.SetRecorder(nullptr);
    // each character with the left edge it is drawn at, from left to right
    std::vector<std::pair<int, std::string>> drawn;
    for (const std::string& line : recorder.Lines) {
        std::istringstream fields(line);
        std::string kind;
        int x = 0;
        fields >> kind >> x;
        if (kind == "TextOut") {
            std::size_t a = line.find('"'), b = line.rfind('"');
            if (a != std::string::npos && b > a)
                drawn.emplace_back(x, line.substr(a + 1, b - a - 1));
        } else if (kind == "TextOutW" || kind == "TextOutW180") {
            std::size_t u = line.rfind("U+");
            if (u == std::string::npos) continue;
            char32_t code = char32_t(std::stoul(line.substr(u + 2)));
            drawn.emplace_back(x, QString::fromUcs4(&code, 1).toStdString());
        }
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string ink;
    for (const auto& d : drawn)
        ink += d.second;
    return ink;
}

struct TDrawnCase {
    const char* Id;
    const char* Tex;
    const char* Ink; // the characters drawn, in order
};

void PrintTo(const TDrawnCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

std::string DrawnName(const ::testing::TestParamInfo<TDrawnCase>& info) {
    return info.param.Id;
}

class TexInOrder : public ::testing::TestWithParam<TDrawnCase> {};

TEST_P(TexInOrder, EveryCharacterInTheOrderWritten) {
    EXPECT_EQ(Drawn(GetParam().Tex), GetParam().Ink);
}

// Nothing moved, joined, added or dropped; bracket kinds as written. The rows of a stack (a
// fraction, limits, a matrix) interleave from left to right.
const TDrawnCase kAsWritten[] = {
    {"LetterThenDigit", R"(Q1)", "Q1"},
    {"DigitsAroundLetter", R"(3x4)", "3x4"},
    {"DigitAfterPower", R"(n2^n)", "n2n"},
    {"NumberAfterCall", R"(f(x)2)", "f(x)2"},
    {"FractionOfJuxtapositions", R"(\frac{Q1-Q2}{Q1})", "Q1Q−1Q2"},
    {"FunctionsSideBySide", R"(\sin x\sin y)", "sinxsiny"},
    {"NumberBeforeFunctions", R"(2\sin x\cos x)", "2sinxcosx"},
    {"FactorialUnderPower", R"(n!^2)", "n!2"},
    {"FactorialOfGroupUnderPower", R"((p-1)!^n)", "(p−1)!n"},
    {"BarsKept", R"(|f(x)|^2)", "|f(x)|2"},
    {"BarsAroundPsi", R"(|\psi(t,n)|^2)", "|ψ(t,n)|2"},
    {"SquareBracketsKept", R"([a+b]^2)", "[a+b]2"},
    {"BracesKept", R"(\{a+b\}^2)", "{a+b}2"},
    {"Kets", R"(|\psi\rangle = a|0\rangle + b|1\rangle)", "|ψ⟩=a|0⟩+b|1⟩"},
    {"IntervalClosedBySquare", R"([0,1))", "[0,1)"},
    {"UnclosedRoundBracket", R"((a+b)", "(a+b"},
    {"DividesBar", R"(P(A|B))", "P(A|B)"},
    {"DigitsAsWritten", R"(007 + 3.140)", "007+3.140"},
    {"DigitsPartedByBlanks", R"(1 000)", "1000"},
    {"CyrillicWord", R"(Т_1)", "Т1"},
    {"MathDelimiters", R"($x^2$)", "x2"},
    {"Comment", "x+y % the rest is a comment\n", "x+y"},
    {"GroupShowsNoBrackets", R"({a+b}c)", "a+bc"},
    {"PrimesThenPower", R"(f'^2)", "f2"}, // primes are strokes, no character
    {"Text", R"(x\text{ for all } y)", "x for all y"},
    {"OperatorName", R"(\operatorname{sgn} x)", "sgnx"},
    {"Greek", R"(\alpha+\beta\le\gamma)", "α+β≤γ"},
    {"UnicodeInput", "α²+β²≤γ²", "α2+β2≤γ2"},
    {"Ellipsis", R"(x_1,\ldots,x_n)", "x1,…,xn"},
    {"SumThenOperand", R"(\sum_{i=1}^{n} i^2)", "i=n1i2"},
    {"LimitThenOperand", R"(\lim_{x\to 0}\frac{\sin x}{x})", "limx→0sinxx"},
    {"LeftRightAtValue", R"(\left.\frac{df}{dx}\right|_{x=0})", "ddxfx=0"},
    {"Binomial", R"(\binom{n}{k})", "nk"},
    {"GeneralFraction", R"(\genfrac{[}{]}{0pt}{}{n}{k})", "nk"},
    {"RomanSwitchToTheEnd", R"(x \rm dx + y)", "xdx+y"},
    {"RomanSwitchInBraces", R"(\{ \rm braces \})", "{braces}"},
    {"Matrix", R"(\begin{pmatrix}a&b\\c&d\end{pmatrix})", "acbd"},
    {"Cases", R"(\begin{cases} 1 & x>0 \\ 0 & x=0\end{cases})", "10xx>=00"},
    // operands optional where TeX allows
    {"StartsWithRelation", R"(=1)", "=1"},
    {"StartsWithTimes", R"(\times 2)", "×2"},
    {"StartsWithLess", R"(< x)", "<x"},
    {"ListOfRelations", R"(\le, \ge, \cong)", "≤,≥,≅"},
    {"TrailingPlus", R"(a+)", "a+"},
    {"TrailingArrow", R"(x\to)", "x→"},
    {"RelationInBrackets", R"((\le))", "(≤)"},
    {"RelationAsScript", R"(a_{\le})", "a≤"},
    {"ScriptOnRelation", R"(=_1)", "=1"},
    {"StarSuperscript", R"(x^*)", "x*"},
    {"StarSubscript", R"(k_*)", "k*"},
    {"ScriptsOnEmptyGroup", R"({}^*A{}_nC_k)", "*AnCk"},
    {"SignAloneInScript", R"(Na^{+})", "Na+"},
    {"BarsSideBySide", R"(|x||y|)", "|x||y|"},
    {"AtSign", R"(a@b)", "a@b"},
    {"SideScripts", R"(\sideset{_a^b}{'}\sum_{n} x_n)", "banxn"},
    {"Cancelled", R"(\frac{\cancel{x}y}{\xcancel{x}})", "xxy"},
    // chemistry, as mhchem writes it
    {"Water", R"(\ce{H2O})", "H2O"},
    {"Reaction", R"(\ce{2H2 + O2 -> 2H2O})", "2H2+O2→2H2O"},
    {"Ions", R"(\ce{Na+ + Cl- <=> NaCl})", "Na++Cl−⇌NaCl"},
};
INSTANTIATE_TEST_SUITE_P(AsWritten, TexInOrder, ::testing::ValuesIn(kAsWritten), DrawnName);

// TeX's classes decide which node a sign becomes and the room around it.
TEST(TexReader, BinarySignWithoutLeftOperandIsOrdinary) {
    // a - b: a binary sign, with the room of an operator
    EXPECT_EQ(TexTree("a-b"), R"(TExprChain{son=[TExprVar "a", TExprSpace 2, TExprSign 8722, )"
                              R"(TExprSpace 2, TExprVar "b"]})");
    // -b, (-b), a=-b, a+-b: the minus stands alone, as an ordinary character
    EXPECT_EQ(TexTree("-b"), R"(TExprChain{son=[TExprExtSymbol 8722, TExprVar "b"]})");
    EXPECT_EQ(TexTree("a+-b"), R"(TExprChain{son=[TExprVar "a", TExprSpace 2, TExprSign 43, )"
                               R"(TExprSpace 2, TExprExtSymbol 8722, TExprVar "b"]})");
    EXPECT_EQ(TexTree("(-b)"), R"(TExprChain{son=[TExprExtSymbol 40, TExprExtSymbol 8722, )"
                               R"(TExprVar "b", TExprExtSymbol 41]})");
    // a sign before a relation or a closing is ordinary too (rule 6)
    EXPECT_EQ(TexTree("(a+)"), R"(TExprChain{son=[TExprExtSymbol 40, TExprVar "a", )"
                               R"(TExprExtSymbol 43, TExprExtSymbol 41]})");
    // a relation keeps a thick space on each side; a script keeps it close to its character
    EXPECT_EQ(TexTree("a=b"), R"(TExprChain{son=[TExprVar "a", TExprSpace 3, TExprSign 61, )"
                              R"(TExprSpace 3, TExprVar "b"]})");
    EXPECT_EQ(TexTree("a=_1b"), R"(TExprChain{son=[TExprVar "a", TExprSpace 5, TExprIndex{son=[)"
                                R"(TExprExtSymbol 61] twin1=[TExprSimple "1"]}, TExprSpace 5, )"
                                R"(TExprVar "b"]})");
    // in a script, signs have no room: x^{a+b}
    EXPECT_EQ(TexTree("x^{a+b}"), R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprChain{son=[)"
                                  R"(TExprVar "a", TExprExtSymbol 43, TExprVar "b"]}]})");
    // an operator name and what follows it: a thin space between
    EXPECT_EQ(TexTree(R"(\sin x)"),
              R"(TExprChain{son=[TExprFuncName "sin", TExprSpace 3, TExprVar "x"]})");
}

// Spaces never cut ink: a trailing \! leaves the last glyph whole.
TEST(TexReader, TrailingNegativeSpacesKeepTheInk) {
    EXPECT_EQ(Drawn(R"(x^2\!\!\!)"), "x2");
    mathpic::engine::PExpr cut =
        mathpic::translator::BuildUtf8(R"(x^2\!\!\!)", mathpic::translator::TInputLanguage::Tex);
    mathpic::engine::PExpr whole =
        mathpic::translator::BuildUtf8("x^2", mathpic::translator::TInputLanguage::Tex);
    mathpic::surface::TCanvas canvas;
    testing_support::Attach(*cut, canvas, testing_support::MakeFont("DejaVu Sans", -20));
    testing_support::Attach(*whole, canvas, testing_support::MakeFont("DejaVu Sans", -20));
    EXPECT_EQ(cut->Width(), whole->Width());
}

// The height of a formula's picture at one size of the face.
int HeightOf(const std::string& tex) {
    mathpic::engine::PExpr root =
        mathpic::translator::BuildUtf8(tex, mathpic::translator::TInputLanguage::Tex);
    mathpic::surface::TCanvas canvas;
    testing_support::Attach(*root, canvas, testing_support::MakeFont("DejaVu Sans", -30));
    return root->Height();
}

// Sizes grow where TeX's grow: the fixed delimiters, LaTeX's sizes, the styles, \tfrac.
TEST(TexReader, SizesGrowWhereTexsGrow) {
    const std::vector<std::vector<std::string>> rising = {
        {"(", R"(\big()", R"(\Big()", R"(\bigg()", R"(\Bigg()"},
        {R"(\bigl[)", R"(\Bigl[)", R"(\biggl[)", R"(\Biggl[)"},
        {R"(\big|)", R"(\Bigm|)", R"(\biggm|)", R"(\Biggm|)"},
        {R"(\tiny x)", R"(\small x)", "x", R"(\large x)", R"(\Large x)", R"(\LARGE x)",
         R"(\huge x)", R"(\Huge x)"},
        {R"(\scriptscriptstyle x)", R"(\scriptstyle x)", R"(\textstyle x)"},
        {R"(\tfrac{a}{b})", R"(\frac{a}{b})"},
        {R"(\tbinom{a}{b})", R"(\dbinom{a}{b})"},
    };
    for (const auto& row : rising)
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LT(HeightOf(row[i - 1]), HeightOf(row[i])) << row[i - 1] << " < " << row[i];
    // \normalsize inside \Huge is the normal size again
    EXPECT_EQ(HeightOf(R"({\Huge\normalsize x})"), HeightOf("x"));
    // the delimiter of \big is the one written
    EXPECT_EQ(Drawn(R"(\big\langle x\big\rangle)"), "⟨x⟩");
}

// The table of classes, alone.
TEST(TexMathList, SpacesBetweenClassesAsTexTable) {
    using mathpic::translator::InterAtomSpace;
    using C = mathpic::translator::TAtomClass;
    using S = mathpic::translator::TTexStyle;
    EXPECT_EQ(InterAtomSpace(C::Ord, C::Bin, S::Text), 4);
    EXPECT_EQ(InterAtomSpace(C::Ord, C::Rel, S::Display), 5);
    EXPECT_EQ(InterAtomSpace(C::Ord, C::Op, S::Script), 3);  // thin space in every style
    EXPECT_EQ(InterAtomSpace(C::Ord, C::Bin, S::Script), 0); // medium only in display and text
    EXPECT_EQ(InterAtomSpace(C::Punct, C::Ord, S::Text), 3);
    EXPECT_EQ(InterAtomSpace(C::Open, C::Ord, S::Text), 0);
    EXPECT_EQ(InterAtomSpace(C::Inner, C::Op, S::ScriptScript), 3);
    EXPECT_EQ(InterAtomSpace(C::Close, C::Inner, S::Text), 3);
}

// \mathbin, \mathrel and their kin make their argument one atom of the class: the room around
// it is the class's, the argument drawn as written.
TEST(TexReader, ClassCommandsSetTheAtomsClass) {
    // a relation: a thick space on each side (5 mu); a binary atom: a medium one (4 mu)
    EXPECT_EQ(TexTree(R"(a\mathrel{x}b)"), R"(TExprChain{son=[TExprVar "a", TExprSpace 5, )"
                                           R"(TExprVar "x", TExprSpace 5, TExprVar "b"]})");
    EXPECT_EQ(TexTree(R"(a\mathbin{\#}b)"), R"(TExprChain{son=[TExprVar "a", TExprSpace 4, )"
                                            R"(TExprSimple "#", TExprSpace 4, TExprVar "b"]})");
    // an ordinary atom has no room; an operator a thin space before an ordinary one
    EXPECT_EQ(TexTree(R"(\mathord{+}b)"), R"(TExprChain{son=[TExprExtSymbol 43, TExprVar "b"]})");
    // \rm: letters upright, a run of them one name; the rest stays math
    EXPECT_EQ(TexTree(R"(\rm dx+\alpha)"),
              R"(TExprChain{son=[TExprSimple "dx", TExprSpace 2, TExprSign 43, TExprSpace 2, )"
              R"(TExprExtSymbol 945]})");
    EXPECT_EQ(Drawn(R"(\mathop{X} x \mathopen{<} y \mathclose{>})"), "Xx<y>");
    // an operator's scripts: under and over it in display style, beside it in text style or
    // after \nolimits
    EXPECT_EQ(TexTree(R"(\mathop{X}_a^b)").rfind("TExprOverUnder{", 0), 0u);
    EXPECT_EQ(
        TexTree(R"(\textstyle\mathop{X}_a^b)").rfind("TExprStyled style=text{son=[TExprIndex{", 0),
        0u);
    EXPECT_EQ(TexTree(R"(\mathop{X}\nolimits_a^b)").rfind("TExprIndex{", 0), 0u);
    // \limits and \nolimits after a named operator
    EXPECT_NE(TexTree(R"(\lim\limits_{x\to 0} x)").find("TExprLim{"), std::string::npos);
    EXPECT_EQ(TexTree(R"(\textstyle\max\limits_{x} y)").find("TExprIndex{"), std::string::npos);
    EXPECT_NE(TexTree(R"(\max\nolimits_{x} y)").find("TExprIndex{"), std::string::npos);
}

// \displaylimits, the last of the limits switches, gives the style's own placement back: limits
// under and over in display style, scripts beside in the smaller ones.
// \root n\of x is \sqrt[n]{x}: the index is everything before \of, a switch in it included.
TEST(TexReader, RootOfIsTheRootOfItsIndex) {
    EXPECT_EQ(TexTree(R"(\root 3\of x)"), TexTree(R"(\sqrt[3]{x})"));
    EXPECT_EQ(TexTree(R"(\root n+1 \of {a+b}c)"), TexTree(R"(\sqrt[n+1]{a+b}c)"));
    EXPECT_EQ(TexTree(R"(\root\of x)"), TexTree(R"(\sqrt[]{x})"));
    EXPECT_EQ(TexTree(R"(\root\displaystyle 3\of x)"), TexTree(R"(\sqrt[\displaystyle 3]{x})"));
    EXPECT_EQ(TexTree(R"(\root 3 x)"), R"(error: Ожидается "\of" в позиции 10)");
    EXPECT_EQ(TexTree(R"({\root 3} x)"), R"(error: Ожидается "\of" в позиции 9)");
    EXPECT_EQ(TexTree(R"(x\of y)"), "error: Недопустимый символ в позиции 2");
}

TEST(TexReader, DisplayLimitsPlacesLimitsByTheStyle) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(\sum\nolimits\displaylimits_a^b)", "TExprSumma{"},
        {R"(\textstyle\sum\limits\displaylimits_a^b)", "TExprStyled style=text{son=[TExprIndex{"},
        {R"(\textstyle\sum\displaylimits\limits_a^b)", "TExprStyled style=text{son=[TExprSumma{"},
    };
    for (const auto& [tex, head] : cases)
        EXPECT_EQ(TexTree(tex).rfind(head, 0), 0u) << tex << ": " << TexTree(tex);
}

// \ce turns mhchem's notation into TeX: symbols upright, counts after a symbol lowered, a
// leading count kept, charges raised, reaction signs as arrows.
TEST(TexChemistry, NotationBecomesTex) {
    using mathpic::translator::ChemistryTex;
    const std::pair<const char*, const char*> cases[] = {
        {"H2O", R"(\mathrm{H}_{2}\mathrm{O})"},
        {"2H2", R"(2\mathrm{H}_{2})"},
        {"SO4^2-", R"(\mathrm{S}\mathrm{O}_{4}^{2-})"},
        {"Fe^{3+}", R"(\mathrm{Fe}^{3+})"},
        {"Cl-", R"(\mathrm{Cl}^{-})"},
        {"A + B", R"(\mathrm{A} + \mathrm{B})"},
        {"A -> B", R"(\mathrm{A}  \rightarrow  \mathrm{B})"},
        {"A ->[heat] B", R"(\mathrm{A}  \xrightarrow{\text{heat}}  \mathrm{B})"},
        {"CO2 ^", R"(\mathrm{C}\mathrm{O}_{2} \uparrow )"},
        {"AgCl v", R"(\mathrm{Ag}\mathrm{Cl} \downarrow )"},
        {"CuSO4*5H2O", R"(\mathrm{Cu}\mathrm{S}\mathrm{O}_{4}\cdot 5\mathrm{H}_{2}\mathrm{O})"},
        {"(NH4)2S", R"((\mathrm{N}\mathrm{H}_{4})_{2}\mathrm{S})"},
        {"H2O(l)", R"(\mathrm{H}_{2}\mathrm{O}(\mathrm{l}))"},
    };
    for (const auto& [ce, tex] : cases)
        EXPECT_EQ(ChemistryTex(ce), tex) << ce;
}

TEST(TexChemistry, AFaultInsideIsReportedAtTheCommand) {
    // the TeX made from the argument has no written place but the command's
    EXPECT_EQ(TexTree(R"(x+\ce{A \frac{1}})"), "error: Ожидается аргумент в позиции 3");
    // an unclosed argument is found where the text ends
    EXPECT_EQ(TexTree(R"(\ce{H2O)"), "error: Ожидается \"}\" в позиции 8");
}

// LaTeX's \frac, \binom and \genfrac set their parts in a group, an ordinary atom: no room
// beside them, as beside a letter; \left…\right and a bracketed environment are inner atoms,
// a thin space from a letter.
TEST(TexReader, FractionsAreOrdinaryAtoms) {
    for (const char* tex : {R"(x\frac{a}{b}y)", R"(x\binom{a}{b}y)", R"(x\genfrac{}{}{}{}{a}{b}y)",
                            R"(x\begin{matrix}a\end{matrix}y)"}) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(TexTree(tex).find("TExprSpace"), std::string::npos);
    }
    for (const char* tex : {R"(x\left(a\right)y)", R"(x\begin{pmatrix}a\end{pmatrix}y)"}) {
        SCOPED_TRACE(tex);
        EXPECT_NE(TexTree(tex).find("TExprSpace 3"), std::string::npos);
    }
}

// LaTeX's ellipses are inner atoms: a thin space from a letter on either side, none in a
// script; amsmath's \dots is \cdots before a binary sign, a relation or a big operator and
// \ldots before anything else.
TEST(TexReader, EllipsesAreInnerAtomsAndDotsChooseByWhatFollows) {
    EXPECT_EQ(TexTree(R"(a\cdots b)"),
              R"(TExprChain{son=[TExprVar "a", TExprSpace 3, TExprExtSymbol 8943, TExprSpace 3, )"
              R"(TExprVar "b"]})");
    EXPECT_EQ(TexTree(R"(x_{a\ldots b})").find("TExprSpace"), std::string::npos);
    const struct {
        const char* Tex;
        const char* Dots;
    } cases[] = {
        {R"(a+\dots+b)", "TExprExtSymbol 8943"},     {R"(a\dots=b)", "TExprExtSymbol 8943"},
        {R"(a\dots\le b)", "TExprExtSymbol 8943"},   {R"(a\dots\times b)", "TExprExtSymbol 8943"},
        {R"(\int\dots\int)", "TExprExtSymbol 8943"}, {R"(a,\dots,b)", "TExprExtSymbol 8230"},
        {R"(a\dots)", "TExprExtSymbol 8230"},        {R"((a\dots))", "TExprExtSymbol 8230"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tex);
        EXPECT_NE(TexTree(c.Tex).find(c.Dots), std::string::npos) << TexTree(c.Tex);
    }
}

// The lexer, alone: tokens with their positions as written, math delimiters left out.
TEST(TexLexer, TokensAndPositions) {
    const std::string text = R"($ \alpha_1 % note
+ \, x$)";
    mathpic::translator::TTexLexer lexer(text);
    std::vector<std::string> seen;
    for (;;) {
        mathpic::translator::TTexToken t = lexer.Next();
        if (t.IsEnd()) break;
        std::string name = t.Kind == mathpic::translator::TTexTokenKind::Command
                               ? "\\" + std::string(t.Name)
                               : std::string(1, char(t.C));
        seen.push_back(name + "@" + std::to_string(t.Start));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"\\alpha@3", "_@9", "1@10", "+@19", "\\,@21", "x@24"}));
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct TTexError {
    const char* Id;
    std::string Tex;
    const char* Message; // UTF-8, position included
    int Position;
};

void PrintTo(const TTexError& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

class TexRefuses : public ::testing::TestWithParam<TTexError> {};

TEST_P(TexRefuses, WithMessageAndPosition) {
    const TTexError& c = GetParam();
    try {
        mathpic::engine::PExpr root = mathpic::translator::BuildTexExpr(To1251(c.Tex));
        ADD_FAILURE() << "accepted: " << (root ? mathpic::engine::Dump(root.get()) : "null");
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), c.Message);
        EXPECT_EQ(e.Position(), c.Position);
    }
}

std::string ErrorName(const ::testing::TestParamInfo<TTexError>& info) {
    return info.param.Id;
}

const TTexError kErrors[] = {
    {"UnknownCommand", R"(x+\foo y)", R"(Неизвестная команда \foo в позиции 3)", 3},
    {"UnknownCommandLongName", R"(\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)",
     R"(Неизвестная команда \aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... в позиции 1)", 1},
    {"NoDelimiterAfterLeft", R"(\left\alpha x\right))", R"(Ожидается разделитель в позиции 6)", 6},
    {"MiddleWithoutDelimiter", R"(\left( a \middle \right))",
     R"(Ожидается разделитель в позиции 18)", 18},
    {"MiddleOutside", R"(a \middle| b)", R"(Недопустимый символ в позиции 3)", 3},
    {"UnclosedBrace", R"(\frac{a}{b)", R"(Ожидается "}" в позиции 11)", 11},
    {"MissingArgument", R"(\frac{a})", R"(Ожидается аргумент в позиции 9)", 9},
    {"MissingScript", R"(x^)", R"(Ожидается аргумент в позиции 3)", 3},
    {"ScriptOfClosingBrace", R"({x^})", R"(Ожидается аргумент в позиции 4)", 4},
    {"LeftWithoutRight", R"(\left( x)", R"(Ожидается "\right" в позиции 9)", 9},
    {"RightWithoutDelimiter", R"(\left( x \right)", R"(Ожидается разделитель в позиции 16)", 16},
    {"LeftWithBadDelimiter", R"(\left x \right))", R"(Ожидается разделитель в позиции 7)", 7},
    {"EnvironmentNotClosed", R"(\begin{pmatrix} a & b)",
     R"(Ожидается "\end{pmatrix}" в позиции 22)", 22},
    {"EnvironmentClosedByAnother", R"(\begin{pmatrix} a \end{bmatrix})",
     R"(Ожидается "\end{pmatrix}" в позиции 23)", 23},
    {"UnknownEnvironment", R"(\begin{foo} a \end{foo})", R"(Неизвестное окружение foo в позиции 1)",
     1},
    {"EnvironmentWithoutName", R"(\begin x)", R"(Ожидается "{" в позиции 8)", 8},
    {"ThirdCellOfCase", R"(\begin{cases} a & b & c \end{cases})",
     R"(Слишком много столбцов в позиции 21)", 21},
    {"DoubleSuperscript", R"(x^2^3)", R"(Двойной верхний индекс в позиции 4)", 4},
    {"DoubleSubscript", R"(x_1_2)", R"(Двойной нижний индекс в позиции 4)", 4},
    {"PrimeAfterExponent", R"(x^2')", R"(Двойной верхний индекс в позиции 4)", 4},
    {"DoubleLimit", R"(\sum_{i}^{n}^2)", R"(Двойной верхний индекс в позиции 13)", 13},
    {"UnclosedRootIndex", R"(\sqrt[3{x})", R"(Ожидается "]" в позиции 11)", 11},
    {"UnclosedText", R"(\text{abc)", R"(Ожидается "}" в позиции 10)", 10},
    {"CommandInText", R"(\text{a \sqrt})", R"(Неподдерживаемая команда \sqrt в позиции 9)", 9},
    {"SignInText", R"(\text{a \alpha})", R"(Недопустимый символ в позиции 9)", 9},
    {"AlignmentOutside", R"(a & b)", R"(Недопустимый символ в позиции 3)", 3},
    {"RowBreakInGroup", R"({a \\ b})", R"(Ожидается "}" в позиции 4)", 4},
    {"StrayBrace", R"(x})", R"(Недопустимый символ в позиции 2)", 2},
    {"StrayCharacter", R"(a#b)", R"(Недопустимый символ в позиции 2)", 2},
    {"LoneBackslash", R"(x\)", R"(Недопустимый символ в позиции 2)", 2},
    {"UnclosedVerbatim", R"(\verb|x)", R"(Ожидается аргумент в позиции 6)", 6},
    {"CharacterCodeTooBig", R"(\char"110000)", R"(Слишком большое число в позиции 6)", 6},
    {"ShiftWithoutBox", R"(\raise2pt x)", R"(Ожидается аргумент в позиции 11)", 11},
    {"NumberTooLong", std::string(300, '9'), R"(Слишком большое число в позиции 1)", 1},
};
INSTANTIATE_TEST_SUITE_P(Errors, TexRefuses, ::testing::ValuesIn(kErrors), ErrorName);

// An argument may be one token, as TeX reads one: \genfrac's delimiters need no braces.
TEST(TexReader, GeneralFractionTakesTokensForItsDelimiters) {
    EXPECT_EQ(TexTree(R"(\genfrac(]{0pt}{}{a}{b})"), TexTree(R"(\genfrac{(}{]}{0pt}{}{a}{b})"));
    EXPECT_EQ(TexTree(R"(\genfrac[\}{}{}{a}{b})"), TexTree(R"(\genfrac{[}{\}}{}{}{a}{b})"));
    EXPECT_EQ(TexTree(R"(\smallint f)").find("error"), std::string::npos);
}

// Plain TeX's \displaylines sets its rows as gathered ones; \arraystretch may be redefined.
TEST(TexReader, DisplayLinesAreGatheredRows) {
    EXPECT_EQ(TexTree(R"(\displaylines{a+b\cr c})"),
              TexTree(R"(\begin{gathered}a+b\\ c\end{gathered})"));
    EXPECT_EQ(TexTree(R"(\renewcommand{\arraystretch}{1.5}\begin{array}{c}a\end{array})"),
              TexTree(R"(\begin{array}{c}a\end{array})"));
}

// LaTeX draws an empty formula, and one of switches and spaces only, as nothing.
TEST(TexReader, AFormulaOfNothingDrawsNothing) {
    for (const char* tex :
         {"", " ", R"(\displaystyle)", R"(\rm)", R"(\bf)", R"(\large)", R"(\notag)"})
        EXPECT_EQ(TexTree(tex), TexTree("{}")) << tex;
    EXPECT_EQ(Drawn(R"(\displaystyle)"), "");
}

// A Unicode sign counts as one character in the position, as it was written.
TEST(TexReader, PositionsCountCharactersAsWritten) {
    // a pasted sign in a text is refused where it stands
    EXPECT_EQ(TexTree("\\text{при α}"), "error: Недопустимый символ в позиции 11");
    try {
        mathpic::translator::BuildUtf8(R"(α+β+\foo)", mathpic::translator::TInputLanguage::Tex);
        FAIL();
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), R"(Неизвестная команда \foo в позиции 5)");
        EXPECT_EQ(e.Position(), 5);
        EXPECT_EQ(e.Code(), mathpic::translator::TErrorCode::UnknownCommand);
        EXPECT_EQ(e.Detail1251(), "foo");
    }
}

// ---------------------------------------------------------------------------------------------
// Bounds

// Builds or refuses; never crashes, hangs or recurses without a bound.
bool BuildsOrRefuses(const std::string& text) {
    try {
        mathpic::engine::PExpr root = mathpic::translator::BuildTexExpr(text);
        return root != nullptr;
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        return e.Position() >= 1 || e.Position() == -1;
    }
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(TexReader, DeepNestingIsRefusedWithItsPosition) {
    const int n = 100000;
    for (const auto& [open, close] : std::initializer_list<std::pair<std::string, std::string>>{
             {"{", "}"},
             {"\\frac{", "}{1}"},
             {"\\left(", "\\right)"},
             {"\\sqrt{", "}"},
             {"x^{", "}"},
             {"\\begin{matrix}", "\\end{matrix}"},
             {"\\frac", "1"},
             {"\\sin{", "}"},
             {"\\sum_{", "}x"}}) {
        SCOPED_TRACE(open);
        std::string text = Repeat(open, n) + "x" + Repeat(close, n);
        try {
            mathpic::translator::BuildTexExpr(text);
            ADD_FAILURE() << "a nesting of " << n << " was accepted";
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Слишком глубокая вложенность в позиции ", 0), 0u)
                << e.what();
        }
    }
}

TEST(TexReader, LongAndRepeatedTextsEnd) {
    const int n = 200000;
    for (const std::string& text :
         {Repeat("x+", n) + "x", Repeat("ab", n), Repeat("x'", 1) + Repeat("'", n),
          Repeat("\\quad ", n), Repeat("\\alpha", n), "x" + Repeat("!", n),
          Repeat("\\sin ", n) + "x", Repeat("a,", n) + "a", "\\" + std::string(n, 'a'),
          Repeat("|x|", n), Repeat("\\int ", 1000) + "x", "\\text{" + std::string(n, 'a') + "}",
          Repeat("x^{2}_{3}", n / 10), Repeat("%", n)}) {
        EXPECT_TRUE(BuildsOrRefuses(text)) << text.substr(0, 40);
    }
}

TEST(TexReader, LargeMatricesAreRefused) {
    // ten rows of two thousand cells would pad to twenty thousand
    std::string rows = Repeat("a\\\\", 9) + Repeat("a&", 1999) + "a";
    EXPECT_EQ(TexTree("\\begin{matrix}" + rows + "\\end{matrix}"),
              "error: Слишком большая таблица в позиции 1");
    EXPECT_TRUE(BuildsOrRefuses("\\begin{matrix}" + Repeat("a&", 100000) + "\\end{matrix}"));
    EXPECT_TRUE(BuildsOrRefuses("\\begin{cases}" + Repeat("a\\\\", 100000) + "\\end{cases}"));
}

// ---------------------------------------------------------------------------------------------
// Real formulas

// Every line of the corpus: a formula alone is read, one followed by a tab and a message is
// refused with that message.
TEST(TexCorpus, RealFormulasAreReadOrRefusedAsMarked) {
    std::ifstream in(MATHPIC_TEX_CORPUS);
    ASSERT_TRUE(in) << MATHPIC_TEX_CORPUS;
    int formulas = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++formulas;
        std::size_t tab = line.find('\t');
        std::string formula = line.substr(0, tab);
        std::string tree = TexTree(formula);
        if (tab == std::string::npos) {
            EXPECT_EQ(tree.rfind("error: ", 0), std::string::npos) << formula << "\n" << tree;
            EXPECT_NE(tree, "null") << formula;
        } else {
            EXPECT_EQ(tree, "error: " + line.substr(tab + 1)) << formula;
        }
    }
    EXPECT_GT(formulas, 0) << MATHPIC_TEX_CORPUS;
}

} // namespace

// \colon is amsmath's: 2 mu before the colon and 6 mu after it, the sign's own 2 mu on each
// side counted, not a relation's thick spaces.
TEST(TexReader, ColonHasAmsmathsSpaces) {
    EXPECT_EQ(TexTree(R"(f\colon X)"), R"(TExprChain{son=[TExprVar "f", TExprSign 58, )"
                                       R"(TExprSpace 4, TExprVar "X"]})");
    EXPECT_EQ(TexTree(R"(f:X)"), R"(TExprChain{son=[TExprVar "f", TExprSpace 3, TExprSign 58, )"
                                 R"(TExprSpace 3, TExprVar "X"]})");
}
