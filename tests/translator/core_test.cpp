// The formula language core: normalisation, precedence levels, products, postfix operators,
// numbers, names and the syntax errors.
#include "translate.h"

#include "engine/engine.h"

#include <vector>

using namespace translator_tests;

namespace {

// Runs one formula per case and compares the dump of its tree with the expected text. In the
// dumps, a TExprIndex has its base in son, the subscript in twin1 and the superscript in twin2; a
// TExprRatio has the numerator in son and the denominator in son2; a TExprFunc has the name in son
// and the argument in son2. The pair after a bracketed node tells its brackets: (0,0) none, (1,1)
// round, (2,2) square, (3,3) braces, (4,4) bars.
class Translates : public ::testing::TestWithParam<TTreeCase> {};

// A refused formula does not throw here: Tree returns a text starting with "error", so the
// mismatch shows the message beside the expected dump.
TEST_P(Translates, ToTheExpectedTree) {
    EXPECT_EQ(Tree(GetParam().Text), GetParam().Dump);
}

// Formulas as the programs write them.
const TTreeCase kWorkedExamples[] = {
    {"PartialFractions", "2/p-1/(p+2)",
     R"(TExprChain{son=[TExprRatio{son=[TExprNumber 2] son2=[TExprVar "p"]}, TExprSign 8722, )"
     R"(TExprRatio{son=[TExprNumber 1] son2=[TExprArgument (0,0){son=[TExprVar "p", )"
     R"(TExprSign 43, TExprNumber 2]}]}]})"},
    {"ThreeFractions", "1/p-2/(p+1)+1/(p+0.5)",
     R"(TExprChain{son=[TExprRatio{son=[TExprNumber 1] son2=[TExprVar "p"]}, TExprSign 8722, )"
     R"(TExprRatio{son=[TExprNumber 2] son2=[TExprArgument (0,0){son=[TExprVar "p", )"
     R"(TExprSign 43, TExprNumber 1]}]}, TExprSign 43, TExprRatio{son=[TExprNumber 1] )"
     R"(son2=[TExprArgument (0,0){son=[TExprVar "p", TExprSign 43, TExprNumber 0.5]}]}]})"},
    {"UnitMatrix", "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))",
     R"(TExprRound (1,1){son=[TExprMatrix 3x3{son=[TExprNumber 1, TExprNumber 0, )"
     R"(TExprNumber 0, TExprNumber 0, TExprNumber 1, TExprNumber 0, TExprNumber 0, )"
     R"(TExprNumber 0, TExprNumber 1]}]})"},
    {"BothScriptsOnOneBase", "x_1^2+y",
     R"(TExprChain{son=[TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1] )"
     R"(twin2=[TExprNumber 2]}, TExprSign 43, TExprVar "y"]})"},
    {"NumberMovesToTheFront", "a*b*2",
     R"(TExprChain{son=[TExprNumber 2, TExprVar "a", TExprVar "b"]})"},
    {"FunctionsGetAMiddleDot", "sin(x)*sin(y)",
     R"(TExprChain{son=[TExprFunc{son=[TExprFuncName "sin"] son2=[TExprArgument (1,1))"
     R"({son=[TExprVar "x"]}]}, TExprSign 183, TExprFunc{son=[TExprFuncName "sin"] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "y"]}]}]})"},
    {"VariableBeforeFunction", "sin(x)*y",
     R"(TExprChain{son=[TExprVar "y", TExprFunc{son=[TExprFuncName "sin"] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]}]})"},
};
// Each table is instantiated under a prefix of its own, and CaseName supplies the last part of the
// test name. The same case name may therefore return in another table but not twice in one.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Translates, ::testing::ValuesIn(kWorkedExamples),
                         CaseName);

// A blank ends the formula without an error, so "a b" is just a, while "&" joins two expressions
// with no sign between them. A comma brings its own TExprSpace 7, and blanks typed after it add
// nothing: "a,b" and "a,   b" give one tree. Round brackets around a single node dissolve, whereas
// the forced "!(", square, brace and bar groups stay as nodes. What follows a complete expression
// is ignored, as in "(a)b".
const TTreeCase kLists[] = {
    {"BlankEndsTheFormula", "a b", R"(TExprVar "a")"},
    {"JoinWithoutSeparator", "a & b", R"(TExprChain{son=[TExprVar "a", TExprVar "b"]})"},
    {"Comma", "a,b",
     R"(TExprChain{son=[TExprVar "a", TExprComma 44, TExprSpace 7, TExprVar "b"]})"},
    {"CommaAndBlanks", "a,   b",
     R"(TExprChain{son=[TExprVar "a", TExprComma 44, TExprSpace 7, TExprVar "b"]})"},
    {"RawAmpersandJoinsToo", "a&b", R"(TExprChain{son=[TExprVar "a", TExprVar "b"]})"},
    {"ForcedRoundGroupTakesCommas", "!(a,b)",
     R"(TExprRound (1,1){son=[TExprVar "a", TExprComma 44, TExprSpace 7, TExprVar "b"]})"},
    {"SquareGroup", "[a,b]",
     R"(TExprBracketed (2,2){son=[TExprVar "a", TExprComma 44, TExprSpace 7, TExprVar "b"]})"},
    {"BraceGroup", "{a}", R"(TExprBracketed (3,3){son=[TExprVar "a"]})"},
    {"BarGroup", "|x|", R"(TExprBracketed (4,4){son=[TExprVar "x"]})"},
    {"RoundGroupOfOneIsTheNode", "((x))", R"(TExprVar "x")"},
    {"RestAfterGroupIgnored", "(a)b", R"(TExprVar "a")"},
};
INSTANTIATE_TEST_SUITE_P(Lists, Translates, ::testing::ValuesIn(kLists), CaseName);

// Operators of two characters are taken from left to right as the longest match, without going
// back. After a binary operator, a term that begins with plus or plus-minus is put in round
// brackets, but one that begins with minus is not: "a++b" becomes a+(+b), and "a--b" keeps two
// bare signs. "a+-+b" shows both steps, plus-minus first and then the bracketed +b. A plus at the
// very start has no operator before it and stays bare. "..." is a term, so it needs an operator
// beside it, and "a...b" ends after a.
const TTreeCase kOperators[] = {
    {"LessOrEqual", "a<=b", R"(TExprChain{son=[TExprVar "a", TExprSign 8804, TExprVar "b"]})"},
    {"GreaterOrEqual", "a>=b", R"(TExprChain{son=[TExprVar "a", TExprSign 8805, TExprVar "b"]})"},
    {"NotEqual", "a<>b", R"(TExprChain{son=[TExprVar "a", TExprSign 8800, TExprVar "b"]})"},
    {"MuchGreater", "a>>b", R"(TExprChain{son=[TExprVar "a", TExprSign 2, TExprVar "b"]})"},
    {"MuchLess", "a<<b", R"(TExprChain{son=[TExprVar "a", TExprSign 1, TExprVar "b"]})"},
    {"Arrow", "a->b", R"(TExprChain{son=[TExprVar "a", TExprSign 8594, TExprVar "b"]})"},
    {"AlmostEqual", "a~~b", R"(TExprChain{son=[TExprVar "a", TExprSign 8776, TExprVar "b"]})"},
    {"Identical", "a==b", R"(TExprChain{son=[TExprVar "a", TExprSign 8801, TExprVar "b"]})"},
    {"GreaterOrOrder", "a>~b", R"(TExprChain{son=[TExprVar "a", TExprSign 4, TExprVar "b"]})"},
    {"LessOrOrder", "a<~b", R"(TExprChain{son=[TExprVar "a", TExprSign 3, TExprVar "b"]})"},
    {"Asymptotic", "a=~b", R"(TExprChain{son=[TExprVar "a", TExprSign 7, TExprVar "b"]})"},
    {"SingleRelations", "a<b=c>d~e",
     R"(TExprChain{son=[TExprVar "a", TExprSign 60, TExprVar "b", TExprSign 61, )"
     R"(TExprVar "c", TExprSign 62, TExprVar "d", TExprSign 126, TExprVar "e"]})"},
    {"PlusMinus", "a+-b", R"(TExprChain{son=[TExprVar "a", TExprSign 5, TExprVar "b"]})"},
    {"MinusPlus", "a-+b", R"(TExprChain{son=[TExprVar "a", TExprSign 6, TExprVar "b"]})"},
    {"PlusMinusThenPlus", "a+-+b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 5, TExprBracketed (1,1){son=[TExprSign 43, )"
     R"(TExprVar "b"]}]})"},
    {"SignedTermBracketed", "a++b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 43, TExprBracketed (1,1){son=[TExprSign 43, )"
     R"(TExprVar "b"]}]})"},
    {"PlusMinusTermBracketed", "a+-+-b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 5, TExprBracketed (1,1){son=[TExprSign 5, )"
     R"(TExprVar "b"]}]})"},
    {"MinusPlusThenMinus", "a-+-b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 6, TExprSign 8722, TExprVar "b"]})"},
    {"MinusTermNotBracketed", "a--b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 8722, TExprSign 8722, TExprVar "b"]})"},
    {"LeadingPlusNotBracketed", "+a", R"(TExprChain{son=[TExprSign 43, TExprVar "a"]})"},
    {"Division", "a/+b", R"(TExprChain{son=[TExprVar "a", TExprSign 247, TExprVar "b"]})"},
    {"Cross", "a*+b", R"(TExprChain{son=[TExprVar "a", TExprSign 215, TExprVar "b"]})"},
    {"InlineSlash", "a//b", R"(TExprChain{son=[TExprVar "a", TExprSign 47, TExprVar "b"]})"},
    {"MiddleDot", "a*.b", R"(TExprChain{son=[TExprVar "a", TExprSign 183, TExprVar "b"]})"},
    {"NoSign", "2**3", R"(TExprChain{son=[TExprNumber 2, TExprNumber 3]})"},
    {"Ellipsis", "a+...+b",
     R"(TExprChain{son=[TExprVar "a", TExprSign 43, TExprExtSymbol 8230, TExprSign 43, )"
     R"(TExprVar "b"]})"},
    {"EllipsisIsNoOperator", "a...b", R"(TExprVar "a")"},
    {"RewriteDoesNotBacktrack", "a<<b=c",
     R"(TExprChain{son=[TExprVar "a", TExprSign 1, TExprVar "b", TExprSign 61, )"
     R"(TExprVar "c"]})"},
};
INSTANTIATE_TEST_SUITE_P(Operators, Translates, ::testing::ValuesIn(kOperators), CaseName);

// Numbers are multiplied together and moved to the front: "2*x*3*y*0.5" gives 3, x, y. A leading
// minus stops this, since the product then no longer starts with a number, and "-2*3" keeps both
// numbers with a dot between them. Plain factors go before functions, so "2*sin(x)*y" puts y
// between 2 and the sine. With a fraction, a later factor joins the numerator and a later divisor
// the denominator: "a/b*c" is ac over b, and "a/b/c" is a over bc. Round brackets around a whole
// numerator are dropped, square ones are kept.
const TTreeCase kProducts[] = {
    {"Juxtaposed", "x*y", R"(TExprChain{son=[TExprVar "x", TExprVar "y"]})"},
    {"NumberFirst", "2*x", R"(TExprChain{son=[TExprNumber 2, TExprVar "x"]})"},
    {"NumberMovesFront", "x*2", R"(TExprChain{son=[TExprNumber 2, TExprVar "x"]})"},
    {"NumbersMultipliedOut", "2*x*3", R"(TExprChain{son=[TExprNumber 6, TExprVar "x"]})"},
    {"TwoNumbers", "2*3", R"(TExprNumber 6)"},
    {"ManyNumbers", "2*x*3*y*0.5",
     R"(TExprChain{son=[TExprNumber 3, TExprVar "x", TExprVar "y"]})"},
    {"NumberAfterSignedFactorGetsDot", "-2*3",
     R"(TExprChain{son=[TExprSign 8722, TExprNumber 2, TExprSign 183, TExprNumber 3]})"},
    {"FactorInsertedBetween", "2*sin(x)*y",
     R"(TExprChain{son=[TExprNumber 2, TExprVar "y", TExprFunc{son=[TExprFuncName "sin"] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]}]})"},
    {"BracketsAfterFactorial", "n!*(n+1)",
     R"(TExprChain{son=[TExprVar "n", TExprSimple "!", TExprArgument (1,1){son=[)"
     R"(TExprVar "n", TExprSign 43, TExprNumber 1]}]})"},
    {"FractionOfSum", "(a+b)/c",
     R"(TExprRatio{son=[TExprArgument (0,0){son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}] son2=[TExprVar "c"]})"},
    {"FactorAfterDenominatorGoesUp", "a/b*c",
     R"(TExprRatio{son=[TExprChain{son=[TExprVar "a", TExprVar "c"]}] son2=[TExprVar "b"]})"},
    {"DenominatorsMultiply", "a/b/c",
     R"(TExprRatio{son=[TExprVar "a"] son2=[TExprChain{son=[TExprVar "b", TExprVar "c"]}]})"},
    {"SquareBracketsStayInFraction", "[a+b]/c",
     R"(TExprRatio{son=[TExprBracketed (2,2){son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}] son2=[TExprVar "c"]})"},
};
INSTANTIATE_TEST_SUITE_P(Products, Translates, ::testing::ValuesIn(kProducts), CaseName);

// A subscript and a power on one base share a TExprIndex, but a second script of the same kind
// wraps the first in a new one, as in "x_1_2". An exponent takes the scripts that follow it, so
// "x^2_1" puts the 1 under the 2, while a subscript does not take a following power: in "x_-a^2"
// the 2 goes to x. After a call the scripts move to the function's name, so "sin(x)^2" is drawn as
// a squared sine. Primes fill the upper slot.
const TTreeCase kPostfix[] = {
    {"PowerOfSum", "(a+b)^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}] twin2=[TExprNumber 2]})"},
    {"SquareGroupPowerGetsRound", "[a+b]^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}] twin2=[TExprNumber 2]})"},
    {"PowerOfPower", "x^2^3",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprIndex{son=[TExprNumber 2] )"
     R"(twin2=[TExprNumber 3]}]})"},
    {"SubscriptOnExponent", "x^2_1",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprIndex{son=[TExprNumber 2] )"
     R"(twin1=[TExprNumber 1]}]})"},
    {"ExponentLosesBrackets", "x^(a+b)",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprArgument (0,0){son=[TExprVar "a", )"
     R"(TExprSign 43, TExprVar "b"]}]})"},
    {"SecondSubscriptNests", "x_1_2",
     R"(TExprIndex{son=[TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1]}] )"
     R"(twin1=[TExprNumber 2]})"},
    {"GroupInSubscriptReadsPostfix", "x_(i^2)",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprIndex{son=[TExprVar "i"] )"
     R"(twin2=[TExprNumber 2]}]})"},
    {"GroupInSubscriptThenPower", "x_(a_1)^2",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprIndex{son=[TExprVar "a"] )"
     R"(twin1=[TExprNumber 1]}] twin2=[TExprNumber 2]})"},
    {"CallInSubscriptReadsPostfix", "x_f(n!)",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprFunc{son=[TExprVar "f"] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "n", TExprSimple "!"]}]}]})"},
    {"SignedSubscriptThenPower", "x_-a^2",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprChain{son=[TExprSign 8722, TExprVar "a"]}] )"
     R"(twin2=[TExprNumber 2]})"},
    {"SignedPower", "x^-1",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprChain{son=[TExprSign 8722, TExprNumber 1]}]})"},
    {"SignedSubscript", "x_-1",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprChain{son=[TExprSign 8722, TExprNumber 1]}]})"},
    {"Factorial", "n!", R"(TExprChain{son=[TExprVar "n", TExprSimple "!"]})"},
    // the sign stays under a power: the base of several nodes is one run
    {"FactorialUnderPower", "n!^2",
     R"(TExprIndex{son=[TExprChain{son=[TExprVar "n", TExprSimple "!"]}] twin2=[TExprNumber 2]})"},
    {"FactorialOfSum", "(a+b)!",
     R"(TExprChain{son=[TExprBracketed (1,1){son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}, TExprSimple "!"]})"},
    {"Primes", "y```", R"(TExprIndex{son=[TExprVar "y"] twin2=[TExprStrokes 3]})"},
    {"PrimeAndSubscript", "y`_1",
     R"(TExprIndex{son=[TExprVar "y"] twin1=[TExprNumber 1] twin2=[TExprStrokes 1]})"},
    {"PowerOnFunctionName", "f(x)^2",
     R"(TExprFunc{son=[TExprIndex{son=[TExprVar "f"] twin2=[TExprNumber 2]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"SineSquared", "sin(x)^2",
     R"(TExprFunc{son=[TExprIndex{son=[TExprFuncName "sin"] twin2=[TExprNumber 2]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"BothScriptsOnFunctionName", "f(x)_1^2",
     R"(TExprFunc{son=[TExprIndex{son=[TExprVar "f"] twin1=[TExprNumber 1] )"
     R"(twin2=[TExprNumber 2]}] son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"VectorArrow", "_v", R"(TExprCap kind=1 n=0{son=[TExprVar "v"]})"},
    {"VectorArrowUnderSubscript", "_v_1",
     R"(TExprIndex{son=[TExprCap kind=1 n=0{son=[TExprVar "v"]}] twin1=[TExprNumber 1]})"},
    {"VectorArrowOverPower", "_v^2",
     R"(TExprCap kind=1 n=0{son=[TExprIndex{son=[TExprVar "v"] twin2=[TExprNumber 2]}]})"},
    {"MinusBeforePower", "-x^2",
     R"(TExprChain{son=[TExprSign 8722, TExprIndex{son=[TExprVar "x"] )"
     R"(twin2=[TExprNumber 2]}]})"},
};
// The arrow of a leading "_" combines differently with the two scripts: in "_v_1" the subscript
// goes outside the arrow, in "_v^2" the power goes under it.
INSTANTIATE_TEST_SUITE_P(Postfix, Translates, ::testing::ValuesIn(kPostfix), CaseName);

// A round group of one node as the base of a script keeps its brackets only where dropping
// them changes what is read.
const TTreeCase kScriptBases[] = {
    {"FractionKeepsBrackets", "(a/b)^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin2=[TExprNumber 2]})"},
    {"FractionOverNumberKeepsBrackets", "(n/e)^n",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprVar "n"] son2=[)"
     R"(TExprVar "e"]}]}] twin2=[TExprVar "n"]})"},
    {"NumberFractionKeepsBrackets", "(1/2)^n",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprNumber 1] son2=[)"
     R"(TExprNumber 2]}]}] twin2=[TExprVar "n"]})"},
    {"PowerOfPowerKeepsBrackets", "(x^2)^3",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprIndex{son=[TExprVar "x"] twin2=[)"
     R"(TExprNumber 2]}]}] twin2=[TExprNumber 3]})"},
    {"RootKeepsBrackets", "(SQRT(x))^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRoot{son=[TExprVar "x"]}]}] twin2=[)"
     R"(TExprNumber 2]})"},
    {"SumKeepsBrackets", "(SUMMA(a_k,k=1,n))^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprSumma{son=[TExprIndex{son=[)"
     R"(TExprVar "a"] twin1=[TExprVar "k"]}] twin1=[TExprChain{son=[TExprVar "k", )"
     R"(TExprSign 61, TExprNumber 1]}] twin2=[TExprVar "n"]}]}] twin2=[TExprNumber 2]})"},
    {"IntegralKeepsBrackets", "(INT(f,a,b))^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprIntegral n=1{son=[TExprVar "f"] )"
     R"(twin1=[TExprVar "a"] twin2=[TExprVar "b"]}]}] twin2=[TExprNumber 2]})"},
    {"LimitKeepsBrackets", "(LIM(n->inf,a_n))^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprCommonFunc{son=[TExprLim{son=[)"
     R"(TExprChain{son=[TExprVar "n", TExprSign 8594, TExprExtSymbol 8734]}]}] son2=[)"
     R"(TExprIndex{son=[TExprVar "a"] twin1=[TExprVar "n"]}]}]}] twin2=[TExprNumber 2]})"},
    {"FractionUnderSubscriptKeepsBrackets", "(a/b)_k",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin1=[TExprVar "k"]})"},
    {"RootUnderSubscriptKeepsBrackets", "(SQRT(x))_1",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRoot{son=[TExprVar "x"]}]}] twin1=[)"
     R"(TExprNumber 1]})"},
    {"PrimesOnPowerKeepBrackets", "(x^2)`",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprIndex{son=[TExprVar "x"] twin2=[)"
     R"(TExprNumber 2]}]}] twin2=[TExprStrokes 1]})"},
    {"PowerOnPrimesKeepsBrackets", "(x`)^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprIndex{son=[TExprVar "x"] twin2=[)"
     R"(TExprStrokes 1]}]}] twin2=[TExprNumber 2]})"},
    {"FractionPrimesKeepBrackets", "(a/b)`",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin2=[TExprStrokes 1]})"},
    {"PowerOfSquaredSineKeepsBrackets", "(sin(x)^2)^3",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprFunc{son=[TExprIndex{son=[)"
     R"(TExprFuncName "sin"] twin2=[TExprNumber 2]}] son2=[TExprArgument (1,1){son=[)"
     R"(TExprVar "x"]}]}]}] twin2=[TExprNumber 3]})"},
    {"NestedGroupsKeepOnePair", "((a/b))^2",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin2=[TExprNumber 2]})"},
    {"VariableDropsBrackets", "(x)^2", R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprNumber 2]})"},
    {"IndexDropsBrackets", "(x_1)^2",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1] twin2=[TExprNumber 2]})"},
    {"SineDropsBrackets", "(sin(x))^2",
     R"(TExprFunc{son=[TExprIndex{son=[TExprFuncName "sin"] twin2=[TExprNumber 2]}] son2=[)"
     R"(TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"FunctionDropsBrackets", "(f(x))^2",
     R"(TExprFunc{son=[TExprIndex{son=[TExprVar "f"] twin2=[TExprNumber 2]}] son2=[)"
     R"(TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"NumberDropsBrackets", "(2)^n", R"(TExprIndex{son=[TExprNumber 2] twin2=[TExprVar "n"]})"},
    {"SubscriptOnPowerDropsBrackets", "(x^2)_1",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1] twin2=[TExprNumber 2]})"},
    {"SecondSubscriptDropsBrackets", "(x_1)_2",
     R"(TExprIndex{son=[TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1]}] twin1=[)"
     R"(TExprNumber 2]})"},
    {"FactorialDropsBrackets", "(a/b)!",
     R"(TExprChain{son=[TExprRatio{son=[TExprVar "a"] son2=[TExprVar "b"]}, TExprSimple )"
     R"("!"]})"},
    {"ForcedRoundStays", "!(a/b)^2",
     R"(TExprIndex{son=[TExprRound (1,1){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin2=[TExprNumber 2]})"},
    {"SquareStays", "[a/b]^2",
     R"(TExprIndex{son=[TExprBracketed (2,2){son=[TExprRatio{son=[TExprVar "a"] son2=[)"
     R"(TExprVar "b"]}]}] twin2=[TExprNumber 2]})"},
    {"FractionAsExponentDropsBrackets", "x^(a/b)",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprRatio{son=[TExprVar "a"] son2=[TExprVar )"
     R"("b"]}]})"},
    {"OnlyTheFirstScriptSeesTheGroup", "(x^2)_1^3",
     R"(TExprIndex{son=[TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1] twin2=[)"
     R"(TExprNumber 2]}] twin2=[TExprNumber 3]})"},
};
// Whether brackets stay depends on the script as well as the base: "(x^2)^3" keeps them, because
// the upper slot is taken, but "(x^2)_1" drops them and fills the free lower slot. The group is
// known to the first script alone. In "(x^2)_1^3" the subscript has already removed the brackets,
// so the 3 finds an ordinary index with both slots full and wraps it in another, without brackets.
INSTANTIATE_TEST_SUITE_P(ScriptBases, Translates, ::testing::ValuesIn(kScriptBases), CaseName);

// A number ends at the first character that cannot continue it, and the rest is then treated like
// any other text after an expression. An exponent letter belongs to the number only if digits
// follow, so "2E+" is 2. A leading "#" keeps the exponent form for drawing. "0e-99999" is accepted
// because its value really is 0; the nonzero "1e-99999" is refused in kErrors.
const TTreeCase kNumbers[] = {
    {"Integer", "12", "TExprNumber 12"},
    {"Decimal", "0.333333333333333", "TExprNumber 0.333333333333333"},
    {"Exponent", "5E-5", "TExprNumber 5e-05"},
    {"LowerExponent", "1.5e3", "TExprNumber 1500"},
    {"ExponentForm", "#1.5e3", "TExprNumber 1500 exp"},
    {"LetterEndsNumber", "2x", "TExprNumber 2"},
    {"ExponentLetterWithoutDigits", "2Ex", "TExprNumber 2"},
    {"SignWithoutDigits", "2E+", "TExprNumber 2"},
    {"SecondPointEndsNumber", "2.5.3", "TExprNumber 2.5"},
    {"TrailingPoint", "2.*x", R"(TExprChain{son=[TExprNumber 2, TExprVar "x"]})"},
    {"ZeroWithTinyExponent", "0e-99999", "TExprNumber 0"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, Translates, ::testing::ValuesIn(kNumbers), CaseName);

// Digits at the end of a name become a numeric subscript, which is why "x007" has subscript 7, but
// digits with letters after them stay in the name, as in "x1y". The largest subscript is
// 2147483647, the top of a signed 32-bit integer; one more is refused in kErrors. For Greek names
// the first letter decides the case: "oMEGA" is the small letter, "ALPHA" the capital. The first
// letter also decides between TExprSimple for Cyrillic and TExprVar for Latin.
const TTreeCase kNames[] = {
    {"Variable", "x", R"(TExprVar "x")"},
    {"LongName", "abc", R"(TExprVar "abc")"},
    {"DigitSubscript", "x12", R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 12]})"},
    {"LeadingZeros", "x007", R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 7]})"},
    {"LargestSubscript", "x2147483647",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 2147483647]})"},
    {"DigitsInside", "x1y", R"(TExprVar "x1y")"},
    {"UnderscoreEndsName", "ab_c", R"(TExprIndex{son=[TExprVar "ab"] twin1=[TExprVar "c"]})"},
    {"SmallAlpha", "alpha", "TExprExtSymbol 945"},
    {"CapitalAlpha", "Alpha", "TExprExtSymbol 913"},
    {"UpperAlpha", "ALPHA", "TExprExtSymbol 913"},
    {"MixedCaseFollowsFirstLetter", "oMEGA", "TExprExtSymbol 969"},
    {"SmallSigma", "sigma", "TExprExtSymbol 963"},
    {"CapitalSigma", "Sigma", "TExprExtSymbol 931"},
    {"GreekWithSubscript", "phi2", R"(TExprIndex{son=[TExprExtSymbol 966] twin1=[TExprNumber 2]})"},
    {"BarredLambda", "plambda", "TExprLambda 955"},
    {"Nabla", "Nabla", "TExprNabla 916"},
    {"Infinity", "inf", "TExprExtSymbol 8734"},
    {"Planck", "plank", "TExprPlank 295"},
    {"Nil", "nil", "TExprClass"},
    {"CommaName", "comma", "TExprComma 44"},
    {"Const", "Const", R"(TExprChain{son=[TExprSimple "Const", TExprSpace 3]})"},
    {"Asterix", "asterix", R"(TExprAsterix "*")"},
    {"Minus", "minus", "TExprExtSymbol 8722"},
    {"Parallel", "parallel", "TExprSign 10"},
    {"Perpendicular", "perpendicular", "TExprSign 11"},
    {"Angle", "angle", "TExprSign 12"},
    {"Empty", "empty", "TExprEmpty"},
    {"CyrillicUpright", "вес", R"(TExprSimple "вес")"},
    {"CyrillicWithYo", "Ёлка1", R"(TExprIndex{son=[TExprSimple "Ёлка"] twin1=[TExprNumber 1]})"},
    {"LatinThenCyrillicItalic", "xы", R"(TExprVar "xы")"},
    {"KeywordInAnyCase", "sqrt(x)", R"(TExprRoot{son=[TExprVar "x"]})"},
    {"ForcedCallOfName", "n!(n+1)",
     R"(TExprFunc{son=[TExprVar "n"] son2=[TExprArgument (1,1) forced{son=[TExprVar "n", )"
     R"(TExprSign 43, TExprNumber 1]}]})"},
};
// "n!(n+1)" calls n with a forced argument; a factorial followed by a bracket needs the star, as
// in the product case "n!*(n+1)".
INSTANTIATE_TEST_SUITE_P(Names, Translates, ::testing::ValuesIn(kNames), CaseName);

// --- Errors -----------------------------------------------------------------------------------

class Refuses : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(Refuses, WithMessageAndPosition) {
    const TErrorCase& c = GetParam();
    // The text is converted to the single-byte code page 1251 before it is read, so a position
    // counts characters and not UTF-8 bytes. The message is given in UTF-8 and includes the
    // position, which is also passed as a number.
    ExpectError(To1251(c.Text), c.Message, c.Position);
}

// The Id becomes the last part of the test name, so it has to be unique in kErrors and made of
// characters a test name allows.
std::string ErrorName(const ::testing::TestParamInfo<TErrorCase>& info) {
    return info.param.Id;
}

// Positions start at 1 and refer to the text as typed; at an unexpected end they point one past
// the last character. In "a<=b+)" the bracket is character 6, although "<=" is read as one sign.
// Control characters are looked for before parsing, so "a+)\x01" reports position 4 and not the
// bracket at 3. A product out of range is reported after its last factor: "1e4000*1e4000" has 13
// characters and fails at 14, which also shows that 1e4000 itself can be read. The limit on digits
// concerns length, not value: 256 digits are refused though the value is far below 1e4000.
const TErrorCase kErrors[] = {
    {"EmptyText", "", "Недопустимый символ в позиции 1", 1},
    {"OnlyBlank", " ", "Недопустимый символ в позиции 1", 1},
    // positions count the text as written, "<=" two characters
    {"PositionAfterRewrite", "a<=b+)", "Недопустимый символ в позиции 6", 6},
    {"EndAfterRewrite", "a<=b+(c", "Ожидается \")\" в позиции 8", 8},
    {"AfterEllipsis", "a,...,)", "Недопустимый символ в позиции 7", 7},
    {"AfterJoin", "a & )", "Недопустимый символ в позиции 5", 5},
    {"SumWithoutTerm", "a+", "Недопустимый символ в позиции 3", 3},
    {"LeadingStar", "*a", "Недопустимый символ в позиции 1", 1},
    {"LeadingComma", ",a", "Недопустимый символ в позиции 1", 1},
    {"ClosingBracket", ")", "Недопустимый символ в позиции 1", 1},
    {"BlankAfterComma", "a, ", "Недопустимый символ в позиции 3", 3},
    {"CodeZero", std::string("a+\0", 3), "Недопустимый символ в позиции 3", 3},
    // a control character is refused at its place as written, before any operator is rewritten
    {"TabAfterRewrite", "a<=b\tc", "Недопустимый символ в позиции 5", 5},
    {"ControlInText",
     "STRING(a\x03"
     "b)",
     "Недопустимый символ в позиции 9", 9},
    {"ControlAfterError", "a+)\x01", "Недопустимый символ в позиции 4", 4},
    {"HighByteNoLetter", "a+\xC2\xA7", "Недопустимый символ в позиции 3", 3},
    {"RelationRewrittenFirst", "a<<=b", "Недопустимый символ в позиции 4", 4},
    {"HashWithoutDigit", "#x", "Ожидается цифра в позиции 2", 2},
    {"CommaInRoundGroup", "(a,b)", "Ожидается \")\" в позиции 3", 3},
    {"UnclosedRound", "(a+b", "Ожидается \")\" в позиции 5", 5},
    {"UnclosedForcedRound", "!(a", "Ожидается \")\" в позиции 4", 4},
    {"UnclosedSquare", "[a", "Ожидается \"]\" в позиции 3", 3},
    {"UnclosedBrace", "{a", "Ожидается \"}\" в позиции 3", 3},
    {"UnclosedBar", "|a", "Ожидается \"|\" в позиции 3", 3},
    {"UnclosedCall", "sin(x,y", "Ожидается \")\" в позиции 8", 8},
    {"SubscriptBeyond32Bits", "x2147483648", "Слишком большое число в позиции 2", 2},
    {"HugeSubscript", "ab99999999999999999999", "Слишком большое число в позиции 3", 3},
    {"NumberBeyondReal", "1e99999", "Слишком большое число в позиции 1", 1},
    {"ProductBeyondReal", "1e4000*1e4000", "Слишком большое число в позиции 14", 14},
    // a number is never drawn as 0 when it is not: too small, or its digits cut
    {"TinyRefused", "1e-99999", "Слишком малое число в позиции 1", 1},
    {"TinyAfterSum", "a+1e-5000", "Слишком малое число в позиции 3", 3},
    {"ProductBelowReal", "1e-4000*1e-4000", "Слишком малое число в позиции 16", 16},
    {"TooManyDigits", "1" + std::string(300, '0'), "Слишком большое число в позиции 1", 1},
    {"TooManyDecimals", "x+0." + std::string(300, '0') + "1", "Слишком большое число в позиции 3",
     3},
    {"LongestNumber", "x=1" + std::string(255, '0'), "Слишком большое число в позиции 3", 3},
};
INSTANTIATE_TEST_SUITE_P(Core, Refuses, ::testing::ValuesIn(kErrors), ErrorName);

// No control character stands for an operator: each is refused where it was written, between
// two letters as at the end.
TEST(Refuses, EveryControlCharacter) {
    // The 32 codes below the blank and 127, 33 in all. Zero is among them, so the texts below have
    // to be strings with a length, not C strings.
    std::vector<int> controls;
    for (int c = 0; c < 32; ++c)
        controls.push_back(c);
    controls.push_back(127);
    for (int c : controls) {
        SCOPED_TRACE(c);
        // Adding a char to a std::string keeps a zero byte inside the text, which a literal passed
        // as a pointer would cut off there.
        ExpectError(std::string("a") + char(c) + "b", "Недопустимый символ в позиции 2", 2);
        ExpectError(std::string("a+b") + char(c), "Недопустимый символ в позиции 4", 4);
    }
}

// --- Bounds and scale -------------------------------------------------------------------------

std::string Repeat(const std::string& s, int n) {
    std::string r;
    // The cast keeps the multiplication in size_t, and reserving once avoids regrowth for the
    // texts of over a megabyte built below. A negative n would turn into a huge size here, so
    // callers must pass zero or more.
    r.reserve(s.size() * std::size_t(n));
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

TEST(TranslatorBounds, NestingUpToTwoHundredIsRead) {
    // Each pair opens and closes one level in a different way: a group, a sign, an exponent, a
    // call, a keyword and a square bracket. The "+a" in the first pair leaves more than one node
    // in each round group, so the groups do not simply dissolve into x.
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"(", "+a)"},
                                      {"-", ""},
                                      {"x^", ""},
                                      {"sin(", ")"},
                                      {"SQRT(", ")"},
                                      {"[", "]"}}) {
        std::string text = Repeat(open, 200) + "x" + Repeat(close, 200);
        // Only acceptance is checked: rfind with start 0 looks for "error" at the beginning of the
        // text and nowhere else.
        EXPECT_EQ(Tree(text).rfind("error", 0), std::string::npos) << open;
    }
}

TEST(TranslatorBounds, DeeperNestingIsRefused) {
    const std::string message = "Слишком глубокая вложенность в позиции ";
    // 256 levels are allowed, and the error points at the start of level 257. With one character
    // per level that is position 257. "x^" takes two, so 2*256 + 1 = 513, and "SQRT(" takes five,
    // so 5*256 + 1 = 1281. A change of the limit moves all four positions.
    ExpectError(Repeat("(", 300) + "x" + Repeat(")", 300), message + "257", 257);
    // Far more signs than the limit: the refusal has to come at level 257, before the recursion
    // gets deep enough to exhaust the stack.
    ExpectError(Repeat("-", 100000) + "x", message + "257", 257);
    ExpectError(Repeat("x^", 300) + "x", message + "513", 513);
    ExpectError(Repeat("SQRT(", 300) + "x" + Repeat(")", 300), message + "1281", 1281);
}

// A tree's levels are counted from its children wherever a node is made or takes a child in
// place (a subscript into a function's name, an accent onto it): the deepest tree accepted
// after each start is the same one, and one subscript more is refused.
TEST(TranslatorBounds, TreeLevelsAreCountedFromTheChildren) {
    // Each further "_1" wraps the index before it, so x with 1023 subscripts is 1024 levels deep.
    // The other starts bring levels of their own and leave room for fewer scripts: 1021 after
    // "sin(x)", where the scripts go into the name, 1022 after the sum and 1020 after the accent
    // over a call. A new way of adding a child that forgets to update the level shows up here as a
    // different maximum.
    const struct {
        const char* Start;
        int MostScripts;
    } cases[] = {{"x", 1023}, {"sin(x)", 1021}, {"SUMMA(x,i,n)", 1022}, {"CAP(f(x))", 1020}};
    for (const auto& c : cases) {
        std::string deepest = c.Start + Repeat("_1", c.MostScripts);
        // Accepting MostScripts and refusing one more pins the limit from both sides; either check
        // alone would pass with a limit that is too high or too low.
        EXPECT_EQ(Tree(deepest).rfind("error", 0), std::string::npos) << c.Start;
        std::string deeper = deepest + "_1";
        EXPECT_EQ(Tree(deeper).rfind("error: Слишком глубокая вложенность", 0), 0u) << c.Start;
    }
}

// Subscripts in a row do not count as nested input: 300 of them are accepted, more than the 256
// levels allowed for brackets. What stops them is the depth of the finished tree, which matters
// because code that walks a tree recursively needs a bounded depth.
TEST(TranslatorBounds, PostfixChainsCannotNestWithoutBound) {
    mathpic::translator::TExprBuilder b;
    try {
        b.BuildExpr(Repeat("x", 1) + Repeat("_1", 100000));
        // Reached only if nothing was thrown; without it an accepted formula would let the test
        // pass silently.
        ADD_FAILURE() << "accepted";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Слишком глубокая вложенность в позиции ", 0), 0u);
    }
    EXPECT_EQ(Tree("x" + Repeat("_1", 300)).rfind("TExprIndex", 0), 0u);
}

TEST(TranslatorBounds, GravesAreCappedAtAHundredPrimes) {
    // Extra primes are dropped without an error, unlike nesting that goes too deep, so 100000 of
    // them still give a tree with 100 strokes.
    EXPECT_EQ(Tree("y" + Repeat("`", 100000)),
              R"(TExprIndex{son=[TExprVar "y"] twin2=[TExprStrokes 100]})");
}

TEST(TranslatorScale, LongSumTranslatesToOneFlatChain) {
    mathpic::translator::TExprBuilder b;
    // root owns the tree, so it has to outlive the raw chain pointer taken from it below.
    mathpic::engine::PExpr root = b.BuildExpr("a" + Repeat("+a", 100000));
    auto* chain = dynamic_cast<mathpic::engine::TExprChain*>(root.get());
    // Stops the test here, since the next line would otherwise go through a null pointer if the
    // root were some other node.
    ASSERT_NE(chain, nullptr);
    // The first a, then a sign and an a for each of the 100000 repeats: 1 + 2*100000. A nested
    // tree would have a much shorter top chain and would run into the depth limit.
    EXPECT_EQ(mathpic::engine::ChainLength(chain->Son()), 200001u);
}

// Expected lengths follow from what stands between the items. Letters in a product have no sign
// between them, so 1 + 100000 nodes remain. In the second text the ones are multiplied into the
// leading 2, which leaves one number and 50000 letters. In the list each repeat adds a comma, a
// space and an a, so the length is 1 + 3*100000.
TEST(TranslatorScale, LongProductsAndListsTranslate) {
    mathpic::translator::TExprBuilder b;
    mathpic::engine::PExpr product = b.BuildExpr("x" + Repeat("*x", 100000));
    // static_cast does no check: it relies on a product of several factors having a TExprChain as
    // its root.
    EXPECT_EQ(mathpic::engine::ChainLength(
                  static_cast<mathpic::engine::TExprChain*>(product.get())->Son()),
              100001u);
    mathpic::engine::PExpr numbers = b.BuildExpr("2" + Repeat("*x*1", 50000));
    EXPECT_EQ(mathpic::engine::ChainLength(
                  static_cast<mathpic::engine::TExprChain*>(numbers.get())->Son()),
              50001u);
    mathpic::engine::PExpr list = b.BuildExpr("a" + Repeat(", a", 100000));
    EXPECT_EQ(
        mathpic::engine::ChainLength(static_cast<mathpic::engine::TExprChain*>(list.get())->Son()),
        300001u);
}

// A product whose first joinable pair lies far from its start: each further factor must not
// search the whole product again.
TEST(TranslatorScale, InsertionIntoALongProductStaysCheap) {
    const int n = 30000;
    // The leading minus and the sines joined by dots offer no place for a plain factor until the y
    // near the end. Each of the n final y factors then belongs beside that y, before sin(b), some
    // 60000 nodes from the start.
    std::string text = "-sin(a)" + Repeat("*sin(a)", n) + "*y*sin(b)" + Repeat("*y", n);
    // No time limit is asserted. A search from the start for each factor would take about 30000 *
    // 60000 steps, nearly two billion, and would show as a test that hardly finishes.
    mathpic::translator::TExprBuilder b;
    mathpic::engine::PExpr root = b.BuildExpr(text);
    auto* chain = dynamic_cast<mathpic::engine::TExprChain*>(root.get());
    ASSERT_NE(chain, nullptr);
    // minus, n + 1 sines with n dots between, a dot, y, the n inserted y, the last sine
    EXPECT_EQ(mathpic::engine::ChainLength(chain->Son()),
              std::size_t(1 + (n + 1) + n + 1 + 1 + n + 1));
}

TEST(TranslatorScale, AMegabyteOfTextTranslates) {
    // The repeated piece has 19 characters, so 65536 copies and the 5 characters in front make
    // 1245189. It mixes scripts, a call, a product and a fraction, so the size is not reached by
    // one cheap construct.
    std::string text = "x_1^2" + Repeat("+sin(x_1^2*y)/(a+b)", 1 << 16);
    // Guards the test itself: shortening the piece or the count must not quietly turn this into a
    // small input.
    ASSERT_GT(text.size(), 1000000u);
    mathpic::translator::TExprBuilder b;
    mathpic::engine::PExpr root = b.BuildExpr(text);
    ASSERT_NE(root, nullptr);
    // The result is one root node; a sibling here would mean that part of the sum was left outside
    // the chain.
    EXPECT_EQ(root->Next(), nullptr);
}

// One builder is used for three formulas. The first throws deep inside nested brackets, the second
// inside an unfinished subscript. Nesting depth or half-built state left over from either would
// make the third formula fail or change its tree, so the full dump is compared.
TEST(TranslatorObject, TranslatesAgainAfterAnError) {
    mathpic::translator::TExprBuilder b;
    EXPECT_THROW(b.BuildExpr(Repeat("(", 300)), mathpic::translator::EIncorrectExpr);
    EXPECT_THROW(b.BuildExpr("x_(a"), mathpic::translator::EIncorrectExpr);
    mathpic::engine::PExpr root = b.BuildExpr("x_1^2");
    EXPECT_EQ(mathpic::engine::Dump(root.get()),
              R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprNumber 1] twin2=[TExprNumber 2]})");
}

TEST(TranslatorObject, ErrorWithoutPositionHasThePlainText) {
    // Without a position the message has no "в позиции" part and Position() gives -1, a value no
    // real position takes since these start at 1.
    mathpic::translator::EIncorrectExpr e(mathpic::translator::TErrorCode::Unterminated);
    EXPECT_EQ(std::string(e.what()), "Незавершённая строка");
    EXPECT_EQ(e.Position(), -1);
    mathpic::translator::EIncorrectExpr p(mathpic::translator::TErrorCode::ExpectDigit, 12);
    EXPECT_EQ(std::string(p.what()), "Ожидается цифра в позиции 12");
    // what() returns UTF-8, while Message1251() returns the same sentence, position included, in
    // code page 1251.
    EXPECT_EQ(p.Message1251(), To1251("Ожидается цифра в позиции 12"));
}

} // namespace
