// Macros and type styles of TeX, expanded before the reader: the text each formula becomes,
// the positions errors are reported at, and the bound that stops a runaway definition.
#include "translator/expr_builder.h"
#include "translator/tex_macros.h"
#include "translator/unicode_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mathpic::translator::EIncorrectExpr;
using mathpic::translator::ExpandTex;
using mathpic::translator::TTexMacros;

// Checks macro expansion as a text-to-text step, then the errors a caller sees once expansion and
// reading run together. Rows of two tables feed parameterized tests: one compares the output of
// ExpandTex with the expected text, the other runs BuildUtf8 and compares the whole exception
// message. Separate tests cover definitions kept in a preamble object and passed to later
// formulas, and the limits on the number of expansions and on the growth of the text.
struct TExpansionCase {
    const char* Id;
    const char* Tex;
    // A styled letter or digit appears here as \Uchar with its decimal code point, so bold A is
    // \Uchar{119808}.
    const char* Expanded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing row would not be printed as its id and formula.
void PrintTo(const TExpansionCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Tex;
}

class TexExpands : public ::testing::TestWithParam<TExpansionCase> {};

TEST_P(TexExpands, IntoTheTextTheReaderReads) {
    EXPECT_EQ(ExpandTex(GetParam().Tex).Text, GetParam().Expanded);
}

// Spacing and order matter in these rows. \gamma#1 with x must give "\gamma x", since "\gammax"
// would read as another command. \a may use \b before \b is defined, because bodies are expanded
// at use. Bold b is 119834 + 1 = 119835, but script L is 8466, outside the run that starts with A
// at 119964, so adding an offset does not work for every letter.
const TExpansionCase kExpansions[] = {
    {"NoMacros", R"(\frac{a}{b}+\alpha)", R"(\frac{a}{b}+\alpha)"},
    {"NewCommand", R"(\newcommand{\sq}[1]{#1^2}\sq{x}+\sq y)", "x^2+y^2"},
    {"NoBraces", R"(\newcommand\half{\frac12}\half)", R"(\frac12)"},
    {"NineArguments", R"(\newcommand{\f}[9]{#9#8#7#6#5#4#3#2#1}\f123456789)", "987654321"},
    {"OptionalDefault", R"(\newcommand{\p}[2][n]{#2_#1}\p{x}+\p[k]{y})", "x_n+y_k"},
    {"Def", R"(\def\pair#1#2{(#1,#2)}\pair ab)", "(a,b)"},
    {"DefWithoutParameters", R"(\def\e{\varepsilon}\e+1)", R"(\varepsilon+1)"},
    {"Nested", R"(\def\a{\b\b}\def\b{x}\a)", "xx"},
    {"Renew", R"(\renewcommand{\alpha}{a}\alpha)", "a"},
    {"ProvideKeepsTheFirst", R"(\newcommand\k{1}\providecommand\k{2}\k)", "1"},
    {"Operator", R"(\DeclareMathOperator{\tr}{tr}\tr A)", R"(\operatorname{tr}A)"},
    {"OperatorWithLimits", R"(\DeclareMathOperator*{\esssup}{ess\,sup}\esssup_x)",
     R"(\operatorname*{ess\,sup}_x)"},
    {"WordBeforeLetter", R"(\def\g#1{\gamma#1}\g x)", R"(\gamma x)"},
    {"HashDoubled", R"(\def\h{\#}\h)", R"(\#)"},
    {"Bold", R"(\mathbf{Ab1})", R"({\Uchar{119808}\Uchar{119835}\Uchar{120783}})"},
    {"BoldOneToken", R"(\mathbf A)", R"(\Uchar{119808})"},
    {"BlackboardHole", R"(\mathbb{RZ})", R"({\Uchar{8477}\Uchar{8484}})"},
    {"ScriptHole", R"(\mathcal{LA})", R"({\Uchar{8466}\Uchar{119964}})"},
    {"BoldSymbolGreek", R"(\boldsymbol{\alpha\Gamma})", R"({\Uchar{120630}\Uchar{120490}})"},
    {"Switch", R"({\bf a}b)", R"({\Uchar{119834}}b)"},
    {"SwitchToTheEnd", R"(a\cal L)", R"(a\Uchar{8466})"},
    {"TextKeptPlain", R"(\mathbf{x\text{ if }y})", R"({\Uchar{119857}\text{ if }\Uchar{119858}})"},
    {"InnerStyleWins", R"(\mathbf{a\mathit{b}})", R"({\Uchar{119834}{\Uchar{119887}}})"},
    {"OnlyLettersAndDigits", R"(\mathbf{x+\frac{1}{2}})",
     R"({\Uchar{119857}+\frac{\Uchar{120783}}{\Uchar{120784}}})"},
    {"TextBoldKeepsBlanks", R"(\textbf{a b})", R"({\Uchar{119834}\ \Uchar{119835}})"},
    {"Pmod", R"(a\equiv b\pmod{n})", R"(a\equiv b\quad(\operatorname{mod}\,n))"},
    {"Bmod", R"(a\bmod b)", R"(a\mkern5mu\mathrm{mod}\mkern5mub)"},
    {"BuiltInRedefined", R"(\renewcommand{\bmod}{m}a\bmod b)", "amb"},
    {"StyleOfAMacro", R"(\def\v{v}\mathbf\v)", R"(\Uchar{119855})"},
    {"Let", R"(\let\b\overline\b{x})", R"(\overline{x})"},
    {"LetWithEquals", R"(\let\e=\epsilon\e)", R"(\epsilon)"},
    {"Gdef", R"(\gdef\g{x}\g+\g)", "x+x"},
    {"WikipediaNameDefined", R"(\newcommand{\R}{\mathbb{R}}\R^n)", R"({\Uchar{8477}}^n)"},
};
// The id becomes part of the test name, so it must be unique in the table and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TexExpands, ::testing::ValuesIn(kExpansions),
                         [](const auto& info) { return std::string(info.param.Id); });

struct TExpansionError {
    const char* Id;
    const char* Tex;
    const char* Message; // UTF-8, position included
};

class TexMacrosRefuse : public ::testing::TestWithParam<TExpansionError> {};

TEST_P(TexMacrosRefuse, WithMessageAndPosition) {
    try {
        // The full build is run rather than ExpandTex alone because some rows fail only in the
        // reader, after expansion has succeeded.
        mathpic::translator::BuildUtf8(GetParam().Tex, mathpic::translator::TInputLanguage::Tex);
        FAIL() << "accepted";
    } catch (const EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().Message);
    }
}

// Positions count from 1 in the text as written. In Runaway the definition fills characters 1 to
// 10, so the fault is put at the use at 11, not at the \a in the body. In Doubling the uses start
// at 15 and stand 3 apart, so 72 is the twentieth, innermost one; full expansion would give 2^20 =
// 1048576 copies of x. A missing argument at the end is reported one past the last character.
const TExpansionError kErrors[] = {
    {"Runaway", R"(\def\a{\a}\a)", "Слишком много подстановок макросов в позиции 11"},
    {"RunawayThroughTwo", R"(x+\def\a{\b}\def\b{\a}\a)",
     "Слишком много подстановок макросов в позиции 23"},
    {"Doubling",
     R"(\def\d#1{#1#1}\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{\d{x}}}}}}}}}}}}}}}}}}}})",
     "Слишком много подстановок макросов в позиции 72"},
    {"NewOfADefinedOne", R"(\newcommand{\frac}{x})", "Команда уже определена: \\frac в позиции 13"},
    {"RenewOfAnUndefinedOne", R"(\renewcommand\foo{x})",
     "Команда не определена: \\foo в позиции 14"},
    {"ParameterNotDeclared", R"(\newcommand{\f}[1]{#2})", "Недопустимый параметр в позиции 1"},
    {"MissingArgument", R"(\newcommand{\f}[2]{#1#2}\f{a})", "Ожидается аргумент в позиции 30"},
    {"MissingName", R"(\newcommand{x}{y})", "Ожидается имя команды в позиции 13"},
    {"UnclosedBody", R"(\newcommand{\f}{x)", "Ожидается \"}\" в позиции 18"},
    {"StyleWithoutArgument", R"(x+\mathbf)", "Ожидается аргумент в позиции 10"},
    // an error after an expansion points into the text as written
    {"ReaderErrorAfterExpansion", R"(\def\h{\frac12}\h+\frac{a})",
     "Ожидается аргумент в позиции 27"},
    {"ReaderErrorInsideABody", R"(\def\h{\frac}\h)", "Ожидается аргумент в позиции 16"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TexMacrosRefuse, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.Id); });

TEST(TexMacros, PreambleDefinitionsServeEveryFormula) {
    TTexMacros preamble = TTexMacros::FromPreamble(
        "% the course's notation\n\\newcommand{\\E}{\\mathbb{E}}\n\\def\\norm#1{\\|#1\\|}\n"
        "\\DeclareMathOperator{\\Var}{Var}\n");
    // The blank after \E ends the command name and is dropped, while \norm puts its argument
    // between the two \| of its body.
    EXPECT_EQ(ExpandTex(R"(\E X+\norm{v}+\Var Y)", &preamble).Text,
              R"({\Uchar{120124}}X+\|v\|+\operatorname{Var}Y)");
    // a formula may redefine what the preamble gives it
    EXPECT_EQ(ExpandTex(R"(\renewcommand{\E}{e}\E)", &preamble).Text, "e");
    // A preamble may hold definitions, comments and blanks, but the stray x after the definition
    // is refused.
    EXPECT_THROW(TTexMacros::FromPreamble("\\def\\a{1} x"), EIncorrectExpr);
}

TEST(TexMacros, ExpansionsAreBoundedWhateverTheLength) {
    // a thousand uses are drawn; the one after them is refused
    std::string uses = "\\def\\o{1}";
    for (int i = 0; i < mathpic::translator::kMaxMacroExpansions; ++i)
        uses += "\\o";
    // The limit is inclusive: exactly kMaxMacroExpansions uses pass, and each leaves one "1", so
    // the length of the result also counts the expansions.
    EXPECT_EQ(ExpandTex(uses).Text,
              std::string(std::size_t(mathpic::translator::kMaxMacroExpansions), '1'));
    EXPECT_THROW(ExpandTex(uses + "\\o"), EIncorrectExpr);
    // few uses that add a great deal are refused as well
    std::string copies = "\\def\\c#1{" + std::string(200, ' ');
    // A hundred copies of the argument per use make two nested uses enough: 20000 characters
    // become 2 million, then 200 million. Even if the outer use is expanded first, that is at most
    // 1 + 100 = 101 expansions, so the count alone would not stop it.
    for (int i = 0; i < 100; ++i)
        copies += "#1";
    copies += "}\\c{\\c{" + std::string(20000, 'x') + "}}";
    EXPECT_THROW(ExpandTex(copies), EIncorrectExpr);
}

} // namespace
