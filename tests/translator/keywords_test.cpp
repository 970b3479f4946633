// Keyword constructs and function calls.
#include "translate.h"

#include "engine/engine.h"
#include "translator/tex_reader.h"

using namespace translator_tests;

namespace {

// One fixture serves all the tree tables below. Each table is attached by its own
// INSTANTIATE_TEST_SUITE_P, whose prefix keeps its rows apart from those of the other tables, so a
// new group of constructs needs only a table and an instantiation.
class KeywordTranslates : public ::testing::TestWithParam<TTreeCase> {};

// The whole dump is compared as one string, so a row pins the node types, their nesting and their
// order together. A change to the dump format breaks the rows even when the trees are right.
TEST_P(KeywordTranslates, ToTheExpectedTree) {
    EXPECT_EQ(Tree(GetParam().Text), GetParam().Dump);
}

// In a TExprIndex, twin1 is what IND puts below and twin2 what POW and SQR put above. The base
// decides the wrapping: a variable stays bare, a sum or signed term goes into TExprBase, and a
// base that already has a power goes into TExprBracketed, so POW(x^2,3) does not merge its two
// powers. ROOT takes the index first but stores it second: ROOT(3,x) gives son=x, son2=3. Signs
// are dumped by character code, 43 for + and 8722 for -.
const TTreeCase kRootsAndPowers[] = {
    {"Sqrt", "SQRT(x)", R"(TExprRoot{son=[TExprVar "x"]})"},
    {"SqrtMixedCase", "Sqrt(x)", R"(TExprRoot{son=[TExprVar "x"]})"},
    {"SqrOfSum", "SQR(a+b)",
     R"(TExprIndex{son=[TExprBase (1,1){son=[TExprVar "a", TExprSign 43, TExprVar "b"]}] )"
     R"(twin2=[TExprNumber 2]})"},
    {"PowOfSum", "POW(a+b,2)",
     R"(TExprIndex{son=[TExprBase (1,1){son=[TExprVar "a", TExprSign 43, TExprVar "b"]}] )"
     R"(twin2=[TExprNumber 2]})"},
    {"PowOfPower", "POW(x^2,3)",
     R"(TExprIndex{son=[TExprBracketed (1,1){son=[TExprIndex{son=[TExprVar "x"] )"
     R"(twin2=[TExprNumber 2]}]}] twin2=[TExprNumber 3]})"},
    {"PowOfVariable", "POW(x,2)", R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprNumber 2]})"},
    {"PowOfSignedBase", "pow(-x,2)",
     R"(TExprIndex{son=[TExprBase (1,1){son=[TExprSign 8722, TExprVar "x"]}] )"
     R"(twin2=[TExprNumber 2]})"},
    {"RootIndexFirst", "ROOT(3,x)", R"(TExprRoot{son=[TExprVar "x"] son2=[TExprNumber 3]})"},
    {"Ind", "IND(x,i+1)",
     R"(TExprIndex{son=[TExprVar "x"] twin1=[TExprChain{son=[TExprVar "i", TExprSign 43, )"
     R"(TExprNumber 1]}]})"},
    {"PowerAfterKeyword", "SQRT(x)^2",
     R"(TExprIndex{son=[TExprRoot{son=[TExprVar "x"]}] twin2=[TExprNumber 2]})"},
};
INSTANTIATE_TEST_SUITE_P(RootsAndPowers, KeywordTranslates, ::testing::ValuesIn(kRootsAndPowers),
                         CaseName);

// Function names keep the case they were written in, so log, Log and LOG differ in the dump. What
// "!" does depends on the construct: LOG! wraps a lone operand in TExprRound, LIM! wraps the
// condition and leaves the operand alone, and FUNC! and sin! mark the argument as forced. Digits
// at the end of a name become its lower index, as in log2(x); 12345678901 does not fit in 32 bits
// and must still come out with every digit. In sin(x,  y) the two blanks after the comma are kept
// as TExprSpace 7.
const TTreeCase kFunctions[] = {
    {"LogKeepsCaseAsWritten", "log(2,x)",
     R"(TExprCommonFunc{son=[TExprIndex{son=[TExprFuncName "log"] twin1=[TExprNumber 2]}] )"
     R"(son2=[TExprVar "x"]})"},
    {"LogForcedWrapsOperand", "LOG!(2,x)",
     R"(TExprCommonFunc{son=[TExprIndex{son=[TExprFuncName "LOG"] twin1=[TExprNumber 2]}] )"
     R"(son2=[TExprRound (1,1){son=[TExprVar "x"]}]})"},
    {"LogOfSum", "Log(a,x+1)",
     R"(TExprCommonFunc{son=[TExprIndex{son=[TExprFuncName "Log"] twin1=[TExprVar "a"]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x", TExprSign 43, TExprNumber 1]}]})"},
    {"Abs", "ABS(x)", R"(TExprBracketed (4,4){son=[TExprVar "x"]})"},
    {"Lim", "LIM(x->0,f(x))",
     R"(TExprCommonFunc{son=[TExprLim{son=[TExprChain{son=[TExprVar "x", TExprSign 8594, )"
     R"(TExprNumber 0]}]}] son2=[TExprFunc{son=[TExprVar "f"] son2=[TExprArgument (1,1))"
     R"({son=[TExprVar "x"]}]}]})"},
    {"LimForcedWrapsCondition", "LIM!(n,a)",
     R"(TExprCommonFunc{son=[TExprLim{son=[TExprRound (1,1){son=[TExprVar "n"]}]}] )"
     R"(son2=[TExprVar "a"]})"},
    {"FuncWithTwoArguments", "FUNC(F,x,y)",
     R"(TExprCommonFunc{son=[TExprVar "F"] son2=[TExprArgument (1,1){son=[TExprVar "x", )"
     R"(TExprComma 44, TExprVar "y"]}]})"},
    {"FuncForced", "FUNC!(g,x)",
     R"(TExprCommonFunc{son=[TExprVar "g"] son2=[TExprArgument (1,1) forced{son=[)"
     R"(TExprVar "x"]}]})"},
    {"DigitSubscriptOnFunction", "f1(x)",
     R"(TExprFunc{son=[TExprIndex{son=[TExprVar "f"] twin1=[TExprNumber 1]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"LogarithmBaseFromDigits", "log2(x)",
     R"(TExprFunc{son=[TExprIndex{son=[TExprFuncName "log"] twin1=[TExprNumber 2]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"DigitsBeyond32BitsAsReal", "f12345678901(x)",
     R"(TExprFunc{son=[TExprIndex{son=[TExprVar "f"] twin1=[TExprNumber 12345678901]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
    {"GreekFunction", "phi(t)",
     R"(TExprCommonFunc{son=[TExprExtSymbol 966] son2=[TExprArgument (1,1){son=[)"
     R"(TExprVar "t"]}]})"},
    {"CapitalGreekFunction", "PSI1(t)",
     R"(TExprCommonFunc{son=[TExprIndex{son=[TExprExtSymbol 936] twin1=[TExprNumber 1]}] )"
     R"(son2=[TExprArgument (1,1){son=[TExprVar "t"]}]})"},
    {"LambdaFunction", "plambda(t)",
     R"(TExprCommonFunc{son=[TExprLambda 955] son2=[TExprArgument (1,1){son=[TExprVar "t"]}]})"},
    {"NablaFunction", "nabla(f)",
     R"(TExprCommonFunc{son=[TExprNabla 916] son2=[TExprArgument (1,1){son=[TExprVar "f"]}]})"},
    {"SeveralArguments", "sin(x,  y)",
     R"(TExprFunc{son=[TExprFuncName "sin"] son2=[TExprArgument (1,1){son=[TExprVar "x", )"
     R"(TExprComma 44, TExprSpace 7, TExprVar "y"]}]})"},
    {"ForcedBrackets", "sin!(x)",
     R"(TExprFunc{son=[TExprFuncName "sin"] son2=[TExprArgument (1,1) forced{son=[)"
     R"(TExprVar "x"]}]})"},
    {"CyrillicFunction", "вес(x)",
     R"(TExprFunc{son=[TExprFuncName "вес"] son2=[TExprArgument (1,1){son=[TExprVar "x"]}]})"},
};
INSTANTIATE_TEST_SUITE_P(Functions, KeywordTranslates, ::testing::ValuesIn(kFunctions), CaseName);

// The forms differ in where the order goes: DIFF(x,2) puts it on the variable, DIFFN(x,2) on the
// d, and DIFFR(x,2) on both, the d above the line and the variable below it. For PDIFFR(t,n+1) the
// dump therefore holds the chain n+1 twice, which is what NestedOrdersReadTwiceAreBounded relies
// on. The P forms only replace the d by symbol 8706. DIFFRF takes the function before the
// variable, and any order after both.
const TTreeCase kDerivatives[] = {
    {"Diff", "DIFF(x)", R"(TExprChain{son=[TExprSpace 4, TExprVar "d", TExprVar "x"]})"},
    {"DiffOrder", "DIFF(x,2)",
     R"(TExprChain{son=[TExprSpace 4, TExprVar "d", TExprIndex{son=[TExprVar "x"] )"
     R"(twin2=[TExprNumber 2]}]})"},
    {"PDiff", "PDIFF(x)", R"(TExprChain{son=[TExprSpace 4, TExprExtSymbol 8706, TExprVar "x"]})"},
    {"DiffN", "DIFFN(x,2)",
     R"(TExprChain{son=[TExprSpace 4, TExprIndex{son=[TExprVar "d"] twin2=[TExprNumber 2]}, )"
     R"(TExprVar "x"]})"},
    {"PDiffN", "PDIFFN(x)", R"(TExprChain{son=[TExprSpace 4, TExprExtSymbol 8706, TExprVar "x"]})"},
    {"DiffR", "DIFFR(x)",
     R"(TExprRatio{son=[TExprVar "d"] son2=[TExprChain{son=[TExprVar "d", TExprVar "x"]}]})"},
    {"DiffROrder", "DIFFR(x,2)",
     R"(TExprRatio{son=[TExprIndex{son=[TExprVar "d"] twin2=[TExprNumber 2]}] )"
     R"(son2=[TExprChain{son=[TExprVar "d", TExprIndex{son=[TExprVar "x"] )"
     R"(twin2=[TExprNumber 2]}]}]})"},
    {"DiffROrderReadTwice", "PDIFFR(t,n+1)",
     R"(TExprRatio{son=[TExprIndex{son=[TExprExtSymbol 8706] twin2=[TExprChain{son=[)"
     R"(TExprVar "n", TExprSign 43, TExprNumber 1]}]}] son2=[TExprChain{son=[)"
     R"(TExprExtSymbol 8706, TExprIndex{son=[TExprVar "t"] twin2=[TExprChain{son=[)"
     R"(TExprVar "n", TExprSign 43, TExprNumber 1]}]}]}]})"},
    {"DiffRF", "DIFFRF(y,x)",
     R"(TExprRatio{son=[TExprChain{son=[TExprVar "d", TExprVar "y"]}] )"
     R"(son2=[TExprChain{son=[TExprVar "d", TExprVar "x"]}]})"},
    {"PDiffRFOrder", "PDIFFRF(f,x,n)",
     R"(TExprRatio{son=[TExprChain{son=[TExprIndex{son=[TExprExtSymbol 8706] )"
     R"(twin2=[TExprVar "n"]}, TExprVar "f"]}] son2=[TExprChain{son=[TExprExtSymbol 8706, )"
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprVar "n"]}]}]})"},
};
INSTANTIATE_TEST_SUITE_P(Derivatives, KeywordTranslates, ::testing::ValuesIn(kDerivatives),
                         CaseName);

// Quoted text ends at a quote that is not doubled, so a bracket inside it is plain text and four
// quotes in a row give a single one. Unquoted text runs to the closing bracket and keeps its
// commas and blanks. It is taken after two-character signs have been replaced by one code, which
// is why a<=b yields the byte 3. That literal is split in two because \x would otherwise take the
// following b as another hex digit.
const TTreeCase kTexts[] = {
    {"Quoted", R"(STRING("a b"))", R"(TExprSimple "a b")"},
    {"DoubledQuote", R"(STRING("a""b"))", R"(TExprSimple "a\"b")"},
    {"DoubledQuoteFirst", R"(STRING("""a"))", R"(TExprSimple "\"a")"},
    {"OnlyAQuote", R"(STRING(""""))", R"(TExprSimple "\"")"},
    {"EmptyQuoted", R"(STRING(""))", R"(TExprSimple "")"},
    {"QuotedBracket", R"(STRING("x)y"))", R"(TExprSimple "x)y")"},
    {"Unquoted", "STRING(a b, c)", R"(TExprSimple "a b, c")"},
    {"UnquotedSeesRewrittenCodes", "STRING(a<=b)",
     "TExprSimple \"a\x03"
     "b\""},
    {"CyrillicText", "STRING(Корень)", R"(TExprSimple "Корень")"},
    {"Angle", "ANGLE(ABC)", R"(TExprChain{son=[TExprSign 12, TExprSimple "ABC"]})"},
};
INSTANTIATE_TEST_SUITE_P(Texts, KeywordTranslates, ::testing::ValuesIn(kTexts), CaseName);

// Strokes are an upper index, and they join an index that is already there: STROKES(y_1,2) gives
// one TExprIndex with both twins, not one inside another. Accents go to the innermost name
// instead. POINTS(x_1,2) covers x and leaves the subscript outside, and LINE(f(x)) covers f but
// not its argument. STROKES and POINTS count 1 when no number is given.
const TTreeCase kAccents[] = {
    {"Strokes", "STROKES(x)", R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprStrokes 1]})"},
    {"StrokesCount", "STROKES(x,3)", R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprStrokes 3]})"},
    {"StrokesOnIndex", "STROKES(y_1,2)",
     R"(TExprIndex{son=[TExprVar "y"] twin1=[TExprNumber 1] twin2=[TExprStrokes 2]})"},
    {"Fact", "FACT(n)", R"(TExprChain{son=[TExprVar "n", TExprSimple "!"]})"},
    {"At", "AT(f,x=0)",
     R"(TExprAtValue{son=[TExprVar "f"] son2=[TExprChain{son=[TExprVar "x", TExprSign 61, )"
     R"(TExprNumber 0]}]})"},
    {"Line", "LINE(x)", R"(TExprCap kind=4 n=0{son=[TExprVar "x"]})"},
    {"Vect", "VECT(x)", R"(TExprCap kind=1 n=0{son=[TExprVar "x"]})"},
    {"Cap", "CAP(x)", R"(TExprCap kind=2 n=0{son=[TExprVar "x"]})"},
    {"Tilde", "TILDE(x)", R"(TExprCap kind=3 n=0{son=[TExprVar "x"]})"},
    {"Points", "POINTS(x)", R"(TExprCap kind=0 n=1{son=[TExprVar "x"]})"},
    {"PointsUnderSubscript", "POINTS(x_1,2)",
     R"(TExprIndex{son=[TExprCap kind=0 n=2{son=[TExprVar "x"]}] twin1=[TExprNumber 1]})"},
    {"AccentOnFunctionName", "LINE(f(x))",
     R"(TExprFunc{son=[TExprCap kind=4 n=0{son=[TExprVar "f"]}] son2=[TExprArgument (1,1))"
     R"({son=[TExprVar "x"]}]})"},
};
INSTANTIATE_TEST_SUITE_P(Accents, KeywordTranslates, ::testing::ValuesIn(kAccents), CaseName);

// SYSTEM adds no node type of its own: it is a left-aligned TExprStand in brackets (3,0), a brace
// on the left and nothing on the right. CASE stores values and conditions as one flat list in the
// order written, so the meaning of a son depends on whether its place is odd or even. The 2x2
// matrix cannot show which side comes first; MatrixHugeAndNegative, with 1000x0, does.
const TTreeCase kStacks[] = {
    {"StandLeft", "STANDL(a,b+c)",
     R"(TExprStand align=0{son=[TExprVar "a", TExprChain{son=[TExprVar "b", TExprSign 43, )"
     R"(TExprVar "c"]}]})"},
    {"StandCentre", "STANDC(a)", R"(TExprStand align=1{son=[TExprVar "a"]})"},
    {"StandRight", "STANDR(a, b)", R"(TExprStand align=2{son=[TExprVar "a", TExprVar "b"]})"},
    {"Matrix", "MATRIX(2,2,a,b,c,d)",
     R"(TExprMatrix 2x2{son=[TExprVar "a", TExprVar "b", TExprVar "c", TExprVar "d"]})"},
    {"System", "SYSTEM(x=1,y=2)",
     R"(TExprBracketed (3,0){son=[TExprStand align=0{son=[TExprChain{son=[TExprVar "x", )"
     R"(TExprSign 61, TExprNumber 1]}, TExprChain{son=[TExprVar "y", TExprSign 61, )"
     R"(TExprNumber 2]}]}]})"},
    {"Case", "CASE(1,x>0,0,x<=0)",
     R"(TExprCase{son=[TExprNumber 1, TExprChain{son=[TExprVar "x", TExprSign 62, )"
     R"(TExprNumber 0]}, TExprNumber 0, TExprChain{son=[TExprVar "x", TExprSign 8804, )"
     R"(TExprNumber 0]}]})"},
};
INSTANTIATE_TEST_SUITE_P(Stacks, KeywordTranslates, ::testing::ValuesIn(kStacks), CaseName);

// The operand comes first, then the lower limit in twin1 and the upper in twin2, and a limit that
// is not given is left out of the dump. Forcing picks its wrapper by the operand: SUMMA!(x) gets
// TExprRound, SUMMA!(a+b) a forced TExprArgument. INTM reads its count before the operand, and a
// count of 0 is kept as 0 rather than raised to 1.
const TTreeCase kBigOperators[] = {
    {"SumWithLimits", "SUMMA(a_i,i=1,n)",
     R"(TExprSumma{son=[TExprIndex{son=[TExprVar "a"] twin1=[TExprVar "i"]}] )"
     R"(twin1=[TExprChain{son=[TExprVar "i", TExprSign 61, TExprNumber 1]}] )"
     R"(twin2=[TExprVar "n"]})"},
    {"SumAlone", "SUMMA(x)", R"(TExprSumma{son=[TExprVar "x"]})"},
    {"ProductLowerOnly", "PROD(x,i)", R"(TExprProd{son=[TExprVar "x"] twin1=[TExprVar "i"]})"},
    {"Contour", "CIRC(f)", R"(TExprCirc{son=[TExprVar "f"]})"},
    {"SumForcedWrapsOperand", "SUMMA!(x)",
     R"(TExprSumma{son=[TExprRound (1,1){son=[TExprVar "x"]}]})"},
    {"SumForcedArgument", "SUMMA!(a+b)",
     R"(TExprSumma{son=[TExprArgument (1,1) forced{son=[TExprVar "a", TExprSign 43, )"
     R"(TExprVar "b"]}]})"},
    {"Integral", "INT(f,0,1)",
     R"(TExprIntegral n=1{son=[TExprVar "f"] twin1=[TExprNumber 0] twin2=[TExprNumber 1]})"},
    {"DoubleIntegral", "INTM(2,f)", R"(TExprIntegral n=2{son=[TExprVar "f"]})"},
    {"IntegralEllipsisForm", "INTM(0,f)", R"(TExprIntegral n=0{son=[TExprVar "f"]})"},
};
INSTANTIATE_TEST_SUITE_P(BigOperators, KeywordTranslates, ::testing::ValuesIn(kBigOperators),
                         CaseName);

// BRACKETS reads exactly two marks before its comma, and 0 stands for no bracket on that side, so
// (] gives (1,2) and |0 gives (4,0). In NUM the numbers after the value are optional and default
// to p=4, d=4 and m=2 one by one: NUM(+1.5, 6) changes p alone. A leading plus is accepted and
// leaves no trace in the tree. SPACE without a number is 0.
const TTreeCase kSymbols[] = {
    {"Space", "SPACE(5)", "TExprSpace 5"},
    {"SpaceSigned", "SPACE(+7)", "TExprSpace 7"},
    {"SpaceWithoutNumber", "SPACE()", "TExprSpace 0"},
    {"Comma", "COMMA(3)", R"(TExprChain{son=[TExprComma 44, TExprSpace 3]})"},
    {"BracketsRoundSquare", "BRACKETS((],x)", R"(TExprBracketed (1,2){son=[TExprVar "x"]})"},
    {"BracketsNoneSquare", "BRACKETS(0],x)", R"(TExprBracketed (0,2){son=[TExprVar "x"]})"},
    {"BracketsBarNone", "BRACKETS(|0,x+y)",
     R"(TExprBracketed (4,0){son=[TExprChain{son=[TExprVar "x", TExprSign 43, )"
     R"(TExprVar "y"]}]})"},
    {"BracketsBraces", "BRACKETS({},x)", R"(TExprBracketed (3,3){son=[TExprVar "x"]})"},
    {"NumDefaults", "NUM(0.001234)", "TExprExpNumber 0.001234 p=4 d=4 m=2"},
    {"NumAllGiven", "NUM(-2.5e3,2,3,4)", "TExprExpNumber -2500 p=2 d=3 m=4"},
    {"NumPlusSign", "NUM(+1.5, 6)", "TExprExpNumber 1.5 p=6 d=4 m=2"},
    {"Symbol", "SYMBOL(8364)", "TExprExtSymbol 8364"},
    {"SymbolLargest", "SYMBOL(65535)", "TExprExtSymbol 65535"},
};
INSTANTIATE_TEST_SUITE_P(Symbols, KeywordTranslates, ::testing::ValuesIn(kSymbols), CaseName);

// Counts written in the text are clamped to ranges where no metric can overflow.
const TTreeCase kCounts[] = {
    {"SpaceHuge", "SPACE(99999999999999999999)", "TExprSpace 1000"},
    {"SpaceVeryNegative", "SPACE(-5000)", "TExprSpace -1000"},
    {"CommaHuge", "COMMA(2147483647)", R"(TExprChain{son=[TExprComma 44, TExprSpace 1000]})"},
    {"CommaWithoutNumber", "COMMA()", R"(TExprChain{son=[TExprComma 44, TExprSpace 0]})"},
    {"StrokesHuge", "STROKES(x,1000000)",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprStrokes 100]})"},
    {"StrokesNegative", "STROKES(x,-5)",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprStrokes 0]})"},
    {"StrokesCommaWithoutNumber", "STROKES(x,)",
     R"(TExprIndex{son=[TExprVar "x"] twin2=[TExprStrokes 0]})"},
    {"PointsHuge", "POINTS(x,99999)", R"(TExprCap kind=0 n=100{son=[TExprVar "x"]})"},
    {"PointsNegative", "POINTS(x,-1)", R"(TExprCap kind=0 n=0{son=[TExprVar "x"]})"},
    {"IntegralSignsHuge", "INTM(500,f)", R"(TExprIntegral n=100{son=[TExprVar "f"]})"},
    {"IntegralSignsNegative", "INTM(-7,f)", R"(TExprIntegral n=-1{son=[TExprVar "f"]})"},
    {"MatrixHugeAndNegative", "MATRIX(5000,-3,a)", R"(TExprMatrix 1000x0{son=[TExprVar "a"]})"},
    {"MatrixWithoutNumbers", "MATRIX(,,a)", R"(TExprMatrix 0x0{son=[TExprVar "a"]})"},
    {"NumFormatClamped", "NUM(1,99,-5,99999)", "TExprExpNumber 1 p=18 d=0 m=1000"},
    {"NumPrecisionAtLeastOne", "NUM(1,0)", "TExprExpNumber 1 p=1 d=4 m=2"},
};
// The ranges differ by construct: -1000 to 1000 for spaces, 0 to 100 for strokes and points, -1 to
// 100 for integral signs, 0 to 1000 for matrix sides. SPACE(99999999999999999999) exceeds even 64
// bits and must still end at 1000, so digits may not wrap around while they are read. A number
// left out counts as 0, which is why MATRIX(,,a) is 0x0. Precision alone has a floor of 1, so
// NUM(1,0) gives p=1.
INSTANTIATE_TEST_SUITE_P(Counts, KeywordTranslates, ::testing::ValuesIn(kCounts), CaseName);

// --- Errors -----------------------------------------------------------------------------------

class KeywordRefuses : public ::testing::TestWithParam<TErrorCase> {};

// The tables are UTF-8, but this entry reads code page 1251, so the text is converted first; that
// also makes one byte one character for the positions. Strictness is left at its default here,
// unlike in StrictRefuses.
TEST_P(KeywordRefuses, WithMessageAndPosition) {
    const TErrorCase& c = GetParam();
    ExpectError(To1251(c.Text), c.Message, c.Position);
}

// Both error fixtures name their rows with this, so an Id has to be unique only within its own
// table.
std::string ErrorName(const ::testing::TestParamInfo<TErrorCase>& info) {
    return info.param.Id;
}

const std::string kComma = "Ожидается \",\" в позиции ";
const std::string kNumber = "Ожидается число в позиции ";
const std::string kRound = "Ожидается \")\" в позиции ";

// A position names the character that stands where something else was needed: in POW(a b) the
// blank is character 6. Running off the end has two outcomes. SQRT(x asks for its bracket at
// length + 1, while STRING, ANGLE and BRACKETS are still collecting raw characters and report
// unterminated text at -1. A doubled quote at the end is a character of the text, so the string
// stays open.
const TErrorCase kKeywordErrors[] = {
    {"PowWithoutComma", "POW(a b)", "Ожидается \",\" в позиции 6", 6},
    {"RootWithoutIndex", "ROOT(3)", "Ожидается \",\" в позиции 7", 7},
    {"LimWithoutOperand", "LIM(x)", "Ожидается \",\" в позиции 6", 6},
    {"FuncWithoutArgument", "FUNC(F)", "Ожидается \",\" в позиции 7", 7},
    {"AtWithoutValue", "AT(x)", "Ожидается \",\" в позиции 5", 5},
    {"DiffRFWithoutVariable", "DIFFRF(y)", "Ожидается \",\" в позиции 9", 9},
    {"IntMWithoutOperand", "INTM(2)", "Ожидается \",\" в позиции 7", 7},
    {"MatrixWithoutComma", "MATRIX(2 2,a)", "Ожидается \",\" в позиции 9", 9},
    {"BracketsCommaMissing", "BRACKETS(()x)", "Ожидается \",\" в позиции 12", 12},
    {"BracketsBadOpening", "BRACKETS(x,y)", "Ожидается знак открывающей скобки в позиции 10", 10},
    {"BracketsBadClosing", "BRACKETS((x,y)", "Ожидается знак закрывающей скобки в позиции 11", 11},
    {"BracketsAtEnd", "BRACKETS((", "Незавершённая строка", -1},
    {"UnquotedAtEnd", "STRING(abc", "Незавершённая строка", -1},
    {"QuotedAtEnd", "STRING(\"abc)", "Незавершённая строка", -1},
    {"QuoteDoubledAtEnd", "STRING(\"abc\"\"", "Незавершённая строка", -1},
    {"AngleAtEnd", "ANGLE(x", "Незавершённая строка", -1},
    {"TextAfterClosingQuote", "STRING(\"a\"b)", "Ожидается \")\" в позиции 11", 11},
    {"UnclosedKeyword", "SQRT(x", "Ожидается \")\" в позиции 7", 7},
    {"EmptyArgument", "SQRT()", "Недопустимый символ в позиции 6", 6},
    {"HexCount", "SPACE(0x10)", "Ожидается \")\" в позиции 8", 8},
    {"NumWithoutNumber", "NUM()", "Ожидается число в позиции 5", 5},
    {"NumOfName", "NUM(x)", "Ожидается число в позиции 5", 5},
    {"NumCommaWithoutPrecision", "NUM(1.5,)", "Ожидается число в позиции 9", 9},
    {"NumCommaWithoutDigits", "NUM(1.5,2,)", "Ожидается число в позиции 11", 11},
    {"NumCommaWithoutMinExp", "NUM(1.5,2,3, )", "Ожидается число в позиции 14", 14},
    {"NumBeyondReal", "NUM(1e99999)", "Слишком большое число в позиции 5", 5},
    {"SymbolWithoutCode", "SYMBOL()", "Ожидается число в позиции 8", 8},
    {"SymbolZero", "SYMBOL(0)", "Ожидается число в позиции 8", 8},
    {"SymbolNegative", "SYMBOL(-5)", "Ожидается число в позиции 8", 8},
    {"SymbolBeyondUnicode", "SYMBOL(1114112)", "Ожидается число в позиции 8", 8},
    {"SymbolSurrogate", "SYMBOL(55296)", "Ожидается число в позиции 8", 8},
    {"SymbolHuge", "SYMBOL(99999999999999999999)", "Ожидается число в позиции 8", 8},
    {"FunctionDigitsBeyondReal", "f" + std::string(5000, '9') + "(x)",
     "Слишком большое число в позиции 2", 2},
};
// NUM is stricter than the counts: a comma must be followed by a number, whereas STROKES(x,) reads
// 0. SYMBOL refuses 0, negative codes, 55296, which is the first surrogate, and 1114112, which is
// one past the last Unicode code point, each at the start of its number. The 5000 nines after f
// are beyond the largest 80-bit real, about 1.2e4932, and are refused at the first digit.
INSTANTIATE_TEST_SUITE_P(Keywords, KeywordRefuses, ::testing::ValuesIn(kKeywordErrors), ErrorName);

// --- Strict reading: what BuildExpr clamps is refused, the message naming the limit ----------

const std::string kPrimes(101, '`');

// Some strict limits are narrower than the clamps: precision starts at 2, not 1, and matrix sides
// at 1, not 0. INTM has an upper limit only. A count too long for 32 bits gets the same range
// message as any other. For surplus items the position is that of the first one too many: x takes
// character 1, so the 101st prime is character 102. The rows use kPrimes while they are being
// built, so it has to stay defined above them.
const TErrorCase kBeyondLimits[] = {
    {"StrokesBeyond", "STROKES(x,1000)", "Ожидается число от 0 до 100 в позиции 11", 11},
    {"StrokesNegative", "STROKES(x,-1)", "Ожидается число от 0 до 100 в позиции 11", 11},
    {"PrimesBeyond", "x" + kPrimes, "Ожидается не больше 100 штрихов в позиции 102", 102},
    // "<=" counts as the two characters written
    {"PrimesBeyondAfterRewrite", "a<=x" + kPrimes, "Ожидается не больше 100 штрихов в позиции 105",
     105},
    {"PointsBeyond", "POINTS(x,101)", "Ожидается число от 0 до 100 в позиции 10", 10},
    {"SpaceBeyond", "SPACE(100000)", "Ожидается число от -1000 до 1000 в позиции 7", 7},
    {"SpaceBelow", "SPACE(-1001)", "Ожидается число от -1000 до 1000 в позиции 7", 7},
    {"SpaceBeyond32Bits", "SPACE(99999999999999999999)",
     "Ожидается число от -1000 до 1000 в позиции 7", 7},
    {"CommaBeyond", "COMMA(1001)", "Ожидается число от -1000 до 1000 в позиции 7", 7},
    {"IntegralSignsBeyond", "INTM(101,f)", "Ожидается число не больше 100 в позиции 6", 6},
    {"NumPrecisionBeyond", "NUM(1,19)", "Ожидается число от 2 до 18 в позиции 7", 7},
    {"NumPrecisionOne", "NUM(1,1)", "Ожидается число от 2 до 18 в позиции 7", 7},
    {"NumDigitsBeyond", "NUM(1,4,19)", "Ожидается число от 0 до 18 в позиции 9", 9},
    {"NumDigitsNegative", "NUM(1,4,-1)", "Ожидается число от 0 до 18 в позиции 9", 9},
    {"NumMinExpBeyond", "NUM(1,4,4,1001)", "Ожидается число от -1000 до 1000 в позиции 11", 11},
    {"MatrixRowsBeyond", "MATRIX(1,1001,a)", "Ожидается число от 1 до 1000 в позиции 10", 10},
    {"MatrixColumnsBeyond", "MATRIX(1001,1,a)", "Ожидается число от 1 до 1000 в позиции 8", 8},
    {"MatrixOfNoCells", "MATRIX(0,0,a)", "Ожидается число от 1 до 1000 в позиции 8", 8},
    {"MatrixWithoutSides", "MATRIX(,,a)", "Ожидается число от 1 до 1000 в позиции 8", 8},
    {"MatrixCellBeyond", "MATRIX(2,2,a,b,c,d,e)",
     "Ожидается не больше 4 клеток матрицы в позиции 20", 20},
    {"MatrixCellBeyondAfterRewrite", "MATRIX(1,1,a<=b, c)",
     "Ожидается не больше 1 клеток матрицы в позиции 18", 18},
};

// A fixture of its own is needed because the same text can pass in one mode and fail in the other:
// STROKES(x,-1) is refused here, while STROKES(x,-5) in kCounts is clamped to 0.
class StrictRefuses : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(StrictRefuses, TheCountBeyondTheLimit) {
    const TErrorCase& c = GetParam();
    // The last argument turns strict reading on; without it these texts would be clamped and no
    // error raised.
    ExpectError(To1251(c.Text), c.Message, c.Position, true);
}
INSTANTIATE_TEST_SUITE_P(Limits, StrictRefuses, ::testing::ValuesIn(kBeyondLimits), ErrorName);

// TeX primes are capped as the formula language caps them, and refused beyond when strict.
TEST(StrictReading, RefusesTexPrimesBeyondTheirLimit) {
    // One hundred primes is the most that is accepted, so this text serves as the last good one,
    // and one more quote makes the first bad one.
    std::string hundred = "x" + std::string(100, '\'');
    // Strict reading of 100 primes has to equal lenient reading of 101, which shows both that the
    // limit itself is allowed and that the lenient reader drops the extra prime. The trees are
    // temporaries that live until the end of the statement, long enough for Dump to use the raw
    // pointers.
    EXPECT_EQ(mathpic::engine::Dump(mathpic::translator::BuildTexExpr(hundred, true).get()),
              mathpic::engine::Dump(mathpic::translator::BuildTexExpr(hundred + "'").get()));
    try {
        // The prefix a+ checks that the position is counted from the start of the text and not
        // from the primes: a, + and x take 1 to 3, the hundred primes 4 to 103, and the extra one
        // 104.
        mathpic::translator::BuildTexExpr("a+" + hundred + "'", true);
        ADD_FAILURE() << "101 primes accepted";
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_EQ(std::string(e.what()), "Ожидается не больше 100 штрихов в позиции 104");
        EXPECT_EQ(e.Position(), 104);
    }
}

// Every count the language draws as written is read strictly as BuildExpr reads it.
TEST(StrictReading, TakesEveryCountUpToItsLimit) {
    // The elements of a braced list in a range-for must share one type, hence the explicit
    // std::string around the plain literals. The list holds both ends of the ranges and the cases
    // with no lower or exact bound: INTM(-7,f) is accepted, and so is a 2 by 2 matrix with only
    // three cells.
    for (const std::string& text :
         {std::string("STROKES(x,100)"), std::string("STROKES(x,0)"), "x" + std::string(100, '`'),
          std::string("POINTS(x,100)"), std::string("SPACE(-1000)"), std::string("COMMA(1000)"),
          std::string("INTM(100,f)"), std::string("INTM(-7,f)"), std::string("NUM(1,18,18,1000)"),
          std::string("NUM(1,2,0,-1000)"), std::string("MATRIX(1000,1,a)"),
          std::string("MATRIX(2,2,a,b,c,d)"), std::string("MATRIX(2,2,a,b,c)"),
          "1" + std::string(254, '0')}) {
        // The texts share one test, so the trace is what tells which of them failed. An exception
        // from either builder ends the loop and leaves the later texts untried.
        SCOPED_TRACE(text);
        // Each mode gets its own builder, so nothing left over from the lenient reading can affect
        // the strict one.
        mathpic::translator::TExprBuilder lenient, strict;
        mathpic::engine::PExpr expected = lenient.BuildExpr(text);
        mathpic::engine::PExpr root = strict.BuildExprStrict(text);
        EXPECT_EQ(mathpic::engine::Dump(root.get()), mathpic::engine::Dump(expected.get()));
    }
}

// Builds n levels around inner: Nested("DIFFR(x,", "2", ")", 3) is DIFFR(x,DIFFR(x,DIFFR(x,2))).
// With n = 0 it returns inner unchanged.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < n; ++i)
        s += close;
    return s;
}

// The order of DIFFR is read twice; nested orders would be read 2^n times.
TEST(KeywordBounds, NestedOrdersReadTwiceAreBounded) {
    // Three levels mean 2^3 = 8 readings of the innermost order and must still be accepted, so the
    // bound cannot be set lower than that.
    std::string three = Nested("DIFFR(x,", "2", ")", 3);
    // Searching backwards from index 0 can match only at the start, which makes rfind a prefix
    // test.
    EXPECT_EQ(Tree(three).rfind("TExprRatio", 0), 0u) << Tree(three);
    // Forty levels would need about 10^12 readings, so this test would not finish if the bound
    // were lost. Each opening is 8 characters long, so position 33 is the start of the fifth
    // DIFFR.
    ExpectError(Nested("DIFFR(x,", "2", ")", 40), "Слишком глубокая вложенность в позиции 33", 33);
}

TEST(KeywordBounds, NestedKeywordArgumentsAreBounded) {
    // Each opening is 11 characters long and 256 * 11 + 1 = 2817, so 256 levels are opened and the
    // 257th is refused. Other keywords are thus allowed far deeper nesting than repeated orders.
    ExpectError(Nested("MATRIX(1,1,", "x", ")", 300), "Слишком глубокая вложенность в позиции 2817",
                2817);
    // Two hundred levels stay under that bound and must be read, which guards against a limit set
    // too tightly.
    std::string deep = Nested("SUMMA(", "x", ")", 200);
    EXPECT_EQ(Tree(deep).rfind("TExprSumma", 0), 0u);
}

} // namespace
