// The TeX reader: a TeX formula and its formula-language equivalent give the same tree; every
// refusal names its fault and the position as written.
#include "translate.h"

#include "engine/engine.h"
#include "translator/tex_reader.h"
#include "translator/unicode_input.h"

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

struct TPair {
    const char* Id;
    const char* Tex;
    const char* Formula; // the same formula in the formula language
};

void PrintTo(const TPair& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

std::string PairName(const ::testing::TestParamInfo<TPair>& info) {
    return info.param.Id;
}

class TexReads : public ::testing::TestWithParam<TPair> {};

TEST_P(TexReads, AsItsFormulaLanguageEquivalent) {
    std::string expected = Tree(GetParam().Formula);
    ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
    EXPECT_EQ(TexTree(GetParam().Tex), expected);
}

// The examples of the language's own choices that TeX formulas follow.
const TPair kConstructs[] = {
    {"Fraction", R"(\frac{a}{b})", "a/b"},
    {"DisplayFraction", R"(\dfrac{a}{b})", "a/b"},
    {"TextFraction", R"(\tfrac12)", "1/2"},
    {"FractionOfSum", R"(\frac{1}{p+2})", "1/(p+2)"},
    {"FractionNumeratorSum", R"(\frac{a+b}{c})", "(a+b)/c"},
    {"NestedFraction", R"(\frac{1}{1+\frac{1}{x}})", "1/(1+1/x)"},
    {"FractionThenFactor", R"(\frac{a}{b}c)", "(a/b)*c"},
    {"SquareRoot", R"(\sqrt{b^2-4ac})", "SQRT(b^2-4*a*c)"},
    {"CubeRoot", R"(\sqrt[3]{x})", "ROOT(3,x)"},
    {"RootLongIndex", R"(\sqrt[n+1]{a+b})", "ROOT(n+1,a+b)"},
    {"SumWithLimits", R"(\sum_{i=1}^{n} i^2)", "SUMMA(i^2,i=1,n)"},
    {"SumBare", R"(\sum x)", "SUMMA(x)"},
    {"SumOfProduct", R"(\sum_k a_k b_k)", "SUMMA(a_k*b_k,k)"},
    {"SumEndsAtSign", R"(\sum_i x_i + 1)", "SUMMA(x_i,i)+1"},
    {"Product", R"(\prod_{k=1}^{n} k)", "PROD(k,k=1,n)"},
    {"Integral", R"(\int_0^1 x\,dx)", "INT(x**SPACE(3)**d*x,0,1)"},
    {"DoubleIntegral", R"(\iint_S f\,dS)", "INTM(2,f**SPACE(3)**d*S,S)"},
    {"TripleIntegral", R"(\iiint_V f\,dV)", "INTM(3,f**SPACE(3)**d*V,V)"},
    {"ContourIntegral", R"(\oint_C E\,dl)", "CIRC(E**SPACE(3)**d*l,C)"},
    {"Limit", R"(\lim_{x\to 0}\frac{\sin x}{x})", "LIM(x->0,sin(x)/x)"},
    {"LimitOfPower", R"(\lim_{n\to\infty}\left(1+\frac{1}{n}\right)^n)", "LIM(n->INF,!(1+1/n)^n)"},
    {"MaxWithSubscript", R"(\max_{i} a_i)", "IND(max(a_i),i)"},
    {"LeftRightRound", R"(\left(\frac{a}{b}\right))", "!(a/b)"},
    {"LeftRightSquare", R"(\left[a+b\right]^2)", "[a+b]^2"},
    {"LeftRightBraces", R"(\left\{\frac{a}{b}\right\})", "{a/b}"},
    {"LeftRightBars", R"(\left|x\right|)", "|x|"},
    {"LeftRightMixed", R"(\left[ x \right))", "BRACKETS([),x)"},
    {"LeftRightOneSide", R"(\left. x \right|)", "BRACKETS(0|,x)"},
    {"AtValue", R"(\left.\frac{df}{dx}\right|_{x=0})", "AT((d*f)/(d*x),x=0)"},
    {"DoubleBars", R"(\|x\|)", "||x||"},
    {"PlainBars", R"(|x|)", "|x|"},
    {"RoundPower", R"((a+b)^2)", "(a+b)^2"},
    {"PlainBraces", R"(\{a+b\})", "{a+b}"},
    {"PMatrix", R"(\begin{pmatrix}a&b\\c&d\end{pmatrix})", "!(MATRIX(2,2,a,b,c,d))"},
    {"BMatrix", R"(\begin{bmatrix}1&2\\3&4\end{bmatrix})", "[MATRIX(2,2,1,2,3,4)]"},
    {"VMatrix", R"(\begin{vmatrix}a&b\\c&d\end{vmatrix})", "|MATRIX(2,2,a,b,c,d)|"},
    {"BraceMatrix", R"(\begin{Bmatrix}a&b\\c&d\end{Bmatrix})", "{MATRIX(2,2,a,b,c,d)}"},
    {"BareMatrixShortRow", R"(\begin{matrix}a&b\\c\end{matrix})", "MATRIX(2,2,a,b,c,NIL)"},
    {"MatrixTrailingBreak", R"(\begin{matrix}a\\b\\\end{matrix})", "MATRIX(1,2,a,b)"},
    {"RowBreakRoomIgnored", R"(\begin{matrix}a\\[2pt]b\end{matrix})", "MATRIX(1,2,a,b)"},
    {"Cases", R"(\begin{cases} 1 & x>0 \\ 0 & x=0 \\ -1 & x<0\end{cases})",
     "CASE(1,x>0,0,x=0,-1,x<0)"},
    {"Binomial", R"(\binom{n}{k})", "!(STANDC(n,k))"},
    {"FunctionName", R"(\sin x)", "sin(x)"},
    {"FunctionOfProduct", R"(\sin 2x)", "sin(2*x)"},
    {"FunctionPower", R"(\cos^2 y)", "cos(y)^2"},
    {"FunctionBrackets", R"(\sin(x+1))", "sin!(x+1)"},
    {"FunctionLeftRight", R"(\exp\left(-\frac{x^2}{2}\right))", "exp!(-(x^2/2))"},
    {"FunctionFraction", R"(\arctan\frac{y}{x})", "arctan(y/x)"},
    {"FunctionSubscript", R"(\log_2 x)", "log2(x)"},
    {"FunctionsInProduct", R"(\sin x\sin y)", "sin(x)*sin(y)"},
    {"VariableBeforeFunction", R"(y\sin x)", "y*sin(x)"},
    {"PythagoreanIdentity", R"(\sin^2 x+\cos^2 x=1)", "sin(x)^2+cos(x)^2=1"},
    {"OperatorName", R"(\operatorname{sgn} x)", "sgn(x)"},
    {"Juxtaposition", R"(2\pi r)", "2*pi*r"},
    {"NumberMovesFront", R"(x2)", "x*2"},
    {"DigitsPartedByBlanks", R"(1 000)", "1000"},
    {"Prime", R"(x')", "x`"},
    {"Primes", R"(y'')", "y``"},
    {"Factorial", R"((n+1)!)", "(n+1)!"},
    {"GroupExponent", R"(x^{a+b})", "x^(a+b)"},
    {"SignedExponent", R"(x^{-1})", "x^(-1)"},
    {"GroupOfOne", R"(x^{2})", "x^2"},
    {"EmptyGroupBase", R"({}^{14}_6C)", "EMPTY_6^14*C"},
    {"ProductSubscript", R"(a_{ij})", "a_(i*j)"},
    {"BothScripts", R"(x_1^2)", "x_1^2"},
    {"BothScriptsAnyOrder", R"(x^2_1)", "x_1^2"},
    {"GaussExponent", R"(e^{-x^2})", "e^(-x^2)"},
    {"VectorWithIndex", R"(\vec{F}_1)", "_F_1"},
    {"Accents", R"(\hat{x}+\bar{y}+\tilde{z}+\dot{q}+\ddot{q})",
     "CAP(x)+LINE(y)+TILDE(z)+POINTS(q)+POINTS(q,2)"},
    {"WideAccents", R"(\overline{AB}+\widehat{xy}+\widetilde{z})", "LINE(A*B)+CAP(x*y)+TILDE(z)"},
    {"Vector", R"(\vec{E})", "VECT(E)"},
    {"Greek", R"(\alpha+\beta\le\gamma)", "alpha+beta<=gamma"},
    {"GreekCapitals", R"(\Gamma+\Omega+\Delta)", "Gamma+Omega+Delta"},
    {"GreekVariants", R"(\varepsilon+\varphi+\vartheta+\varrho)",
     "epsilon+phi+SYMBOL(977)+SYMBOL(1009)"},
    {"Symbols", R"(\infty+\partial+\nabla+\hbar)", "inf+SYMBOL(8706)+nabla+plank"},
    {"Ellipsis", R"(x_1,\ldots,x_n)", "x_1,...,x_n"},
    {"Relations", R"(a\le b\ge c\ne d\approx e\equiv f\sim g\simeq h\ll i\gg j\lesssim k\gtrsim l)",
     "a<=b>=c<>d~~e==f~g=~h<<i>>j<~k>~l"},
    {"Arrow", R"(x\to 0)", "x->0"},
    {"RelationChain", R"(0<x\leq 1)", "0<x<=1"},
    {"Parallel", R"(a\parallel b\perp c)", "a & PARALLEL & b & PERPENDICULAR & c"},
    {"Angle", R"(\angle A)", "ANGLE & A"},
    {"SumSigns", R"(a\pm b\mp c)", "a+-b-+c"},
    {"ProductSigns", R"(a\cdot b\times c\div d/e)", "a*.b*+c/+d//e"},
    {"Asterisk", R"(a*b)", "a & ASTERIX & b"},
    {"PrefixMinus", R"(-x)", "-x"},
    {"Spaces", R"(a\quad b\qquad c\,d\;e\!f~g)",
     "a**SPACE(18)**b**SPACE(36)**c**SPACE(3)**d**SPACE(5)**e**SPACE(-3)**f**SPACE(6)**g"},
    {"Text", R"(x\text{ for all } y)", "x*STRING(\" for all \")*y"},
    {"Roman", R"(\mathrm{d}x)", "STRING(d)*x"},
    {"RomanGroup", R"({\rm d}x)", "STRING(d)*x"},
    {"RomanBase", R"(\mathrm{e}^{x})", "STRING(e)^x"},
    // brackets and bars in a text are characters: they do not change how bars pair
    {"BarsAroundTextBracket", R"(a|x\text{]}|b)", "a*|x*STRING(])|*b"},
    {"BarsAroundTextOpening", R"(a|x \text{ (}|)", "a*|x*STRING(\" (\")|"},
    {"BarsAroundRomanBracket", R"(a|\mathrm{(}x|)", "a*|STRING(()*x|"},
    {"BarsAroundRomanGroup", R"(a|{\displaystyle\rm (}x|)", "a*|STRING(()*x|"},
    {"Blackboard", R"(\mathbb{R})", "SYMBOL(8477)"},
    {"FixedBrackets", R"(\lfloor x\rfloor+\langle a,b\rangle)",
     "SYMBOL(8970)*x*SYMBOL(8971)+SYMBOL(10216)*a,b*SYMBOL(10217)"},
    {"List", R"(a, b;c)", "a,b & STRING(;) & SPACE(7) & c"},
    {"CyrillicWord", R"(Т_1)", "Т1"},
    {"MathDelimiters", R"($x^2$)", "x^2"},
    {"DisplayDelimiters", R"(\[ a+b \])", "a+b"},
    {"StyleSwitchesIgnored", R"(\displaystyle\sum\limits_{i} x)", "SUMMA(x,i)"},
    {"Comment", "x+y % the rest is a comment\n", "x+y"},
};
INSTANTIATE_TEST_SUITE_P(Constructs, TexReads, ::testing::ValuesIn(kConstructs), PairName);

// Unicode signs in TeX input are read as the commands they stand for.
const TPair kUnicodeInTex[] = {
    {"Greek", "α+Ω", "alpha+Omega"},
    {"Superscript", "α²", "alpha^2"},
    {"Relation", "x≤y≠z", "x<=y<>z"},
    {"BigOperator", "∑_{i=1}^n i", "SUMMA(i,i=1,n)"},
    {"IntegralScripts", "∫₀¹ x", "INT(x,0,1)"},
    {"Operators", "a±b·c×d", "a+-b*.c*+d"},
    {"NoBreakAndThinSpaces", "a\u00A0b\u2009c", "a*b**SPACE(3)**c"},
};
INSTANTIATE_TEST_SUITE_P(Unicode, TexReads, ::testing::ValuesIn(kUnicodeInTex), PairName);

// Where TeX and the formula language differ, the tree follows what TeX shows.
TEST(TexReader, ShowsWhatTexShows) {
    // a braced group is no bracket: {a+b}c shows no round brackets
    EXPECT_EQ(TexTree(R"({a+b}c)"),
              R"(TExprChain{son=[TExprArgument (0,0){son=[TExprVar "a", TExprSign 43, )"
              R"(TExprVar "b"]}, TExprVar "c"]})");
    // (x) keeps the brackets written
    EXPECT_EQ(TexTree("(x)"), R"(TExprRound (1,1){son=[TExprVar "x"]})");
    // a signed term after a sum sign is not bracketed: TeX shows a + -b
    EXPECT_EQ(TexTree("a+-b"),
              R"(TExprChain{son=[TExprVar "a", TExprSign 43, TExprSign 8722, TExprVar "b"]})");
    // an interval closes a round bracket with a square one
    EXPECT_EQ(TexTree("[0,1)"), R"(TExprBracketed (2,1){son=[TExprNumber 0, TExprComma 44, )"
                                R"(TExprSpace 7, TExprNumber 1]})");
    // a sign alone in a script is drawn without the room of an operator
    EXPECT_EQ(TexTree("Na^{+}"), R"(TExprChain{son=[TExprVar "N", TExprIndex{son=[TExprVar "a"] )"
                                 R"(twin2=[TExprExtSymbol 43]}]})");
    // P(A|B): a bar without a partner is the relation "divides"
    EXPECT_EQ(TexTree("(A|B)"), R"(TExprRound (1,1){son=[TExprVar "A", TExprSign 124, )"
                                R"(TExprVar "B"]})");
    // |x||y|: bars pair up in order
    EXPECT_EQ(TexTree("|x||y|"), R"(TExprChain{son=[TExprBracketed (4,4){son=[TExprVar "x"]}, )"
                                 R"(TExprBracketed (4,4){son=[TExprVar "y"]}]})");
}

// Text arguments the formula language has no spelling for: plain bars around them, after a
// factor, read as \left| and \right| do.
TEST(TexReader, TextArgumentsLeaveBarsPaired) {
    for (const char* inner : {R"(\textit{(}x)", R"(\operatorname*{g(}x)", R"(\text{)}y)"}) {
        std::string bars = std::string("a|") + inner + "|";
        std::string grown = std::string(R"(a\left|)") + inner + R"(\right|)";
        std::string expected = TexTree(grown);
        EXPECT_EQ(expected.rfind("error", 0), std::string::npos) << grown << ": " << expected;
        EXPECT_EQ(TexTree(bars), expected) << bars;
    }
}

TEST(TexReader, PrimeAndExponentShareTheSuperscript) {
    EXPECT_EQ(TexTree("f'^2"), R"(TExprIndex{son=[TExprVar "f"] twin2=[TExprChain{son=[)"
                               R"(TExprStrokes 1, TExprNumber 2]}]})");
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
    {"UnsupportedCommand", R"(\underbrace{E})",
     R"(Неподдерживаемая команда \underbrace в позиции 1)", 1},
    {"UnsupportedDelimiter", R"(\left\langle x\right\rangle)",
     R"(Неподдерживаемая команда \langle в позиции 6)", 6},
    {"UnsupportedMiddle", R"(\left( a \middle| b \right))",
     R"(Неподдерживаемая команда \middle в позиции 10)", 10},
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
    {"UnknownEnvironment", R"(\begin{align} a \end{align})",
     R"(Неизвестное окружение align в позиции 1)", 1},
    {"EnvironmentWithoutName", R"(\begin x)", R"(Ожидается "{" в позиции 8)", 8},
    {"ThirdCellOfCase", R"(\begin{cases} a & b & c \end{cases})",
     R"(Недопустимый символ в позиции 21)", 21},
    {"DoubleSuperscript", R"(x^2^3)", R"(Двойной верхний индекс в позиции 4)", 4},
    {"DoubleSubscript", R"(x_1_2)", R"(Двойной нижний индекс в позиции 4)", 4},
    {"PrimeAfterExponent", R"(x^2')", R"(Двойной верхний индекс в позиции 4)", 4},
    {"DoubleLimit", R"(\sum_{i}^{n}^2)", R"(Двойной верхний индекс в позиции 13)", 13},
    {"UnclosedRound", R"((a+b)", R"~(Ожидается ")" в позиции 5)~", 5},
    {"UnclosedSquare", R"([a)", R"(Ожидается "]" в позиции 3)", 3},
    {"UnclosedBar", R"(|x)", R"(Ожидается "|" в позиции 3)", 3},
    {"UnclosedTexBraces", R"(\{a)", R"(Ожидается "\}" в позиции 4)", 4},
    {"UnclosedDoubleBar", R"(\|a)", R"(Ожидается "\|" в позиции 4)", 4},
    {"UnclosedRootIndex", R"(\sqrt[3{x})", R"(Ожидается "]" в позиции 11)", 11},
    {"UnclosedText", R"(\text{abc)", R"(Ожидается "}" в позиции 10)", 10},
    {"CommandInText", R"(\text{a \sqrt})", R"(Неподдерживаемая команда \sqrt в позиции 9)", 9},
    {"SignInText", R"(\text{a \alpha})", R"(Недопустимый символ в позиции 9)", 9},
    {"AlignmentOutside", R"(a & b)", R"(Недопустимый символ в позиции 3)", 3},
    {"RowBreakOutside", R"(a \\ b)", R"(Недопустимый символ в позиции 3)", 3},
    {"StrayBrace", R"(x})", R"(Недопустимый символ в позиции 2)", 2},
    {"MissingTerm", R"(x+)", R"(Недопустимый символ в позиции 3)", 3},
    {"StrayCharacter", R"(a@b)", R"(Недопустимый символ в позиции 2)", 2},
    {"Empty", "", R"(Недопустимый символ в позиции 1)", 1},
    {"LoneBackslash", R"(x\)", R"(Недопустимый символ в позиции 2)", 2},
    {"NotBeforeNoRelation", R"(a\not b)", R"(Неподдерживаемая команда \not в позиции 2)", 2},
    {"NumberTooLong", std::string(300, '9'), R"(Слишком большое число в позиции 1)", 1},
};
INSTANTIATE_TEST_SUITE_P(Errors, TexRefuses, ::testing::ValuesIn(kErrors), ErrorName);

// A Unicode sign counts as one character in the position, as it was written.
TEST(TexReader, PositionsCountCharactersAsWritten) {
    // a pasted sign in a text is refused where it stands
    EXPECT_EQ(TexTree("\\text{при α}"), "error: Недопустимый символ в позиции 11");
    try {
        mathpic::translator::BuildUtf8(R"(α+β+\foo)", mathpic::translator::TInputLanguage::Tex);
        FAIL();
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), R"(Неизвестная команда \foo в позиции 5)");
        EXPECT_EQ(mathpic::translator::WrittenColumn(
                      R"(α+β+\foo)", mathpic::translator::TInputLanguage::Tex, e.Position()),
                  4);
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
             {"(", ")"},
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
