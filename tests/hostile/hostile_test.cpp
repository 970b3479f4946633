// Hostile formula texts: whatever a user types, the picture service ends with a picture or one of
// the refusals it documents, and the translator given raw code page 1251 bytes ends with a tree
// that lays out or with EIncorrectExpr. Run under the sanitizers, a crash, leak or undefined
// behaviour in any of these fails the suite; a hang runs into the test's ctest timeout.
#include "picture/picture.h"
#include "support/fixtures.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include "hostile/hostile_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using hostile::kDeep;
using hostile::kMegabyte;
using hostile::Megabyte;
using hostile::Nested;
using hostile::Repeat;

// The text is made when the case runs: every test process registers all cases, and most of
// them run only one.
struct THostileCase {
    // CaseName turns this into the gtest parameter name, so it may hold only letters, digits and
    // underscores and must be unique within its table. That is why DeepCases has both Strokes and
    // Strokes_.
    std::string Id;
    // BuildAndPaint gets these bytes unchanged, while Render gets them after Cp1251ToUtf8, so a
    // byte above 0x7F in a table, such as the \xE6 of CyrillicName, is one character and not a
    // piece of a UTF-8 sequence.
    std::function<std::string()> Text; // code page 1251
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// THostileCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const THostileCase& c, std::ostream* os) {
    *os << c.Id;
}

// Refused covers both EIncorrectExpr and EMissingCharacter. TooLarge comes only from Render, since
// BuildAndPaint has no size limit to hit. ExpectEnds drops the value; MalformedUtf8IsRefused is
// the test that compares it.
enum class TEnd { Picture, Refused, TooLarge };

// The text through the picture service, as a program hands it over (UTF-8). Any exception
// other than the documented refusals leaves the test through gtest as a failure.
TEnd Render(const std::string& utf8, int points = 12, int dpi = 96) {
    mathpic::picture::InitDrawFunc();
    // The destructor pairs InitDrawFunc with DoneDrawFunc on every way out: each return below and
    // an undocumented exception passing through. The bitmap lives inside the try block, so it is
    // destroyed before DoneDrawFunc runs.
    struct TDone {
        ~TDone() { mathpic::picture::DoneDrawFunc(); }
    } done;
    // The settings are made outside the try block, and std::out_of_range has no handler below
    // either, so a refused size or resolution reaches the caller. ExtremeSizesAndResolutionsEnd
    // relies on that.
    mathpic::picture::SetDrawSize(points);
    mathpic::picture::SetDrawResolution(dpi);
    try {
        std::unique_ptr<mathpic::surface::TBitmap> bitmap =
            mathpic::picture::ExprBitmap("F: ", utf8, ".");
        EXPECT_NE(bitmap, nullptr);
        // ASSERT_NE needs a function returning void, so the check above only records the failure,
        // and this return keeps the null pointer from being dereferenced below.
        if (!bitmap) return TEnd::Picture;
        EXPECT_GE(bitmap->Width(), 1);
        EXPECT_GE(bitmap->Height(), 1);
        // Both sides must lie in 1..kMaxSide, the limit included. Anything larger has to arrive as
        // EPictureTooLarge instead of as a bitmap.
        EXPECT_LE(bitmap->Width(), mathpic::picture::kMaxSide);
        EXPECT_LE(bitmap->Height(), mathpic::picture::kMaxSide);
        return TEnd::Picture;
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        // -1 is the lowest position accepted. No upper bound is checked on this route;
        // BuildAndPaint, which knows the exact bytes the translator was given, checks one.
        EXPECT_GE(e.Position(), -1);
        return TEnd::Refused;
    } catch (const mathpic::picture::EPictureTooLarge&) {
        // A valid formula may still be too big to draw, which the deep and long tables can
        // provoke, so this is an accepted end and not a failure.
        return TEnd::TooLarge;
    } catch (const mathpic::picture::EMissingCharacter& e) {
        // a character no installed face has, such as a noncharacter of SYMBOL
        EXPECT_NE(e.Character(), 0u);
        // Reported like a syntax refusal, so a caller comparing the result cannot tell the two
        // apart.
        return TEnd::Refused;
    }
}

// The raw bytes straight into the translator, then laid out and painted as the service does.
TEnd BuildAndPaint(const std::string& text1251) {
    mathpic::translator::TExprBuilder builder;
    // Declared outside the try block so that only the translation is covered by the handler. An
    // EIncorrectExpr thrown later, while the tree is attached or drawn, is no refusal: it leaves
    // the function and fails the EXPECT_NO_THROW in ExpectEnds.
    mathpic::engine::PExpr root;
    try {
        root = builder.BuildExpr(text1251);
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        EXPECT_GE(e.Position(), -1);
        // The position may lie up to one past the text length: for the single byte "(" the
        // accepted range is -1 to 2. The cast keeps the comparison signed; against an unsigned
        // size, -1 would turn into a huge number and fail.
        EXPECT_LE(e.Position(), (long long)text1251.size() + 1);
        return TEnd::Refused;
    }
    EXPECT_NE(root, nullptr);
    if (!root) return TEnd::Picture;
    // The whole text has to hang under one node. A successor here would mean that the builder
    // returned the head of a chain and not a finished root.
    EXPECT_EQ(root->Next(), nullptr);
    // The board and the font are made once, when the first text translates, and are shared by
    // every later call in the process. Formulas are painted over one another, which does no harm
    // because no test here reads the pixels.
    static testing_support::TBoard board(600, 300);
    static const mathpic::surface::TFont font = testing_support::MakeFont("Comic Sans MS", -16);
    // The nodes get their canvas and font here, so this step stays ahead of drawing and measuring.
    testing_support::Attach(*root, board.Canvas(), font);
    root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    (void)root->Width();
    (void)root->Height();
    // Reached whatever size the tree has: nothing is compared with kMaxSide on this route. The
    // sizes are asked for above only to run their computation.
    return TEnd::Picture;
}

// Sends one text down both routes. EXPECT_NO_THROW is not fatal, so the service is tried even when
// the direct route has failed. The two ends are not compared: one route may refuse what the other
// draws.
void ExpectEnds(const std::string& text1251) {
    EXPECT_NO_THROW(BuildAndPaint(text1251)) << "translated and painted directly";
    // The conversion sits inside the macro as well, so an exception from Cp1251ToUtf8 counts as a
    // failure of this text and does not abort the test.
    EXPECT_NO_THROW(Render(mathpic::surface::Cp1251ToUtf8(text1251)))
        << "through the picture service";
}

// One suite serves the Deep, Long, Ranges and Unclosed tables, so a new case needs only a table
// row. The counting arguments have their own suite because each of their parameters stands for a
// whole series of texts.
class HostileText : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileText, EndsWithPictureOrRefusal) {
    ExpectEnds(GetParam().Text());
}

// Gives readable test names in place of indexes, for example
// Deep/HostileText.EndsWithPictureOrRefusal/RoundBrackets, which can be used in a gtest filter.
std::string CaseName(const ::testing::TestParamInfo<THostileCase>& info) {
    return info.param.Id;
}

// Ten thousand times ten levels of every construct that nests.
std::vector<THostileCase> DeepCases() {
    // Nested puts kDeep openers before the core and as many closers after it: Sqrt gives 100000
    // times "SQRT(", one x and 100000 brackets, 600001 bytes. Repeat alone serves prefixes,
    // postfixes and scripts, which need no closer, and the three Unclosed cases, which leave
    // theirs out. UnclosedMixed has six openers in its piece, so it repeats it kDeep / 6 = 16666
    // times for 99996 open levels.
    return {
        {"RoundBrackets", [=] { return std::string(Nested("(", "a", ")")); }},
        {"SquareBrackets", [=] { return std::string(Nested("[", "a", "]")); }},
        {"Braces", [=] { return std::string(Nested("{", "a", "}")); }},
        {"Bars", [=] { return std::string(Nested("|", "a", "|")); }},
        {"ForcedBrackets", [=] { return std::string(Nested("!(", "a", ")")); }},
        {"SumsInBrackets", [=] { return std::string(Nested("(a+", "a", ")")); }},
        {"FractionsInBrackets", [=] { return std::string(Nested("1/(1+", "x", ")")); }},
        {"Minus", [=] { return std::string(Repeat("-", kDeep) + "a"); }},
        {"Plus", [=] { return std::string(Repeat("+", kDeep) + "a"); }},
        {"PlusMinus", [=] { return std::string(Repeat("+-", kDeep) + "a"); }},
        {"VectorPrefix", [=] { return std::string(Repeat("_", kDeep) + "v"); }},
        {"Ellipses", [=] { return std::string(Repeat("-...", kDeep)); }},
        {"Exponents", [=] { return std::string(Repeat("x^", kDeep) + "2"); }},
        {"BracketedExponents", [=] { return std::string(Nested("x^(", "2", ")")); }},
        {"Subscripts", [=] { return std::string("x" + Repeat("_1", kDeep)); }},
        {"BracketedSubscripts", [=] { return std::string(Nested("x_(", "1", ")")); }},
        {"ScriptsAlternating", [=] { return std::string(Repeat("x_y^", kDeep) + "z"); }},
        {"Strokes", [=] { return std::string("x" + Repeat("`", kDeep)); }},
        {"StrokedGroups", [=] { return std::string(Nested("(", "x", ")`")); }},
        {"Factorials", [=] { return std::string("x" + Repeat("!", kDeep)); }},
        {"FactorialsOfGroups", [=] { return std::string(Nested("(", "x", ")!")); }},
        {"ExponentNumbers", [=] { return std::string(Repeat("#1^", kDeep) + "#1"); }},
        {"Sqrt", [=] { return std::string(Nested("SQRT(", "x", ")")); }},
        {"Sqr", [=] { return std::string(Nested("SQR(", "x", ")")); }},
        {"Pow", [=] { return std::string(Nested("POW(", "x", ",2)")); }},
        {"PowExponent", [=] { return std::string(Nested("POW(x,", "2", ")")); }},
        {"Root", [=] { return std::string(Nested("ROOT(3,", "x", ")")); }},
        {"Log", [=] { return std::string(Nested("LOG(2,", "x", ")")); }},
        {"Abs", [=] { return std::string(Nested("ABS(", "x", ")")); }},
        {"Lim", [=] { return std::string(Nested("LIM(x->0,", "x", ")")); }},
        {"Func", [=] { return std::string(Nested("FUNC(f,", "x", ")")); }},
        {"Diff", [=] { return std::string(Nested("DIFF(", "x", ",2)")); }},
        {"DiffrOrder", [=] { return std::string(Nested("DIFFR(x,", "n", ")")); }},
        {"DiffrfOrder", [=] { return std::string(Nested("PDIFFRF(f,x,", "n", ")")); }},
        {"Strokes_", [=] { return std::string(Nested("STROKES(", "x", ",3)")); }},
        {"Fact", [=] { return std::string(Nested("FACT(", "x", ")")); }},
        {"At", [=] { return std::string(Nested("AT(", "x", ",x=0)")); }},
        {"Accents",
         [=] {
             // One piece holds five nested calls, so a fifth of kDeep, 20000 repeats, gives the
             // same 100000 levels as the other cases. The closing piece must keep five brackets,
             // with the argument of POINTS before the first.
             return std::string(Nested("LINE(VECT(CAP(TILDE(POINTS(", "x", ",2)))))", kDeep / 5));
         }},
        {"Stands", [=] { return std::string(Nested("STANDC(a,", "b", ")")); }},
        {"Matrix", [=] { return std::string(Nested("MATRIX(1,1,", "a", ")")); }},
        {"Summa", [=] { return std::string(Nested("SUMMA(", "x", ",i=1,n)")); }},
        {"SummaLimits", [=] { return std::string(Nested("SUMMA(x,", "i", ")")); }},
        {"Intm", [=] { return std::string(Nested("INTM(3,", "f", ")")); }},
        {"Case", [=] { return std::string(Nested("CASE(", "x", ",c)")); }},
        {"Brackets", [=] { return std::string(Nested("BRACKETS((],", "x", ")")); }},
        {"System", [=] { return std::string(Nested("SYSTEM(", "x", ")")); }},
        {"FunctionCalls", [=] { return std::string(Nested("sin(", "x", ")")); }},
        {"ForcedCalls", [=] { return std::string(Nested("f!(", "x", ")")); }},
        {"GreekCalls", [=] { return std::string(Nested("phi2(", "t", ")")); }},
        {"UnclosedBrackets", [=] { return std::string(Repeat("(", kDeep)); }},
        {"UnclosedCalls", [=] { return std::string(Repeat("SQRT(", kDeep)); }},
        {"UnclosedMixed", [=] { return std::string(Repeat("([{|!(sin(", kDeep / 6)); }},
    };
}
// The prefix keeps the tables apart, so they may reuse an id: MatrixCells stands in both the Long
// and the Unclosed table.
INSTANTIATE_TEST_SUITE_P(Deep, HostileText, ::testing::ValuesIn(DeepCases()), CaseName);

// Texts of a megabyte: long flat runs, long names and numbers, long strings.
std::vector<THostileCase> LongCases() {
    // Megabyte rounds up by a whole piece: "a+" is repeated 524289 times, 1048578 bytes, and the
    // text then ends on an operator. MatrixCells declares 1000 by 1000 cells but supplies 524290.
    // Nul passes an explicit length of 1, because a view made from the plain literal would be
    // empty and Megabyte divides by the piece size.
    return {
        {"Sum", [=] { return std::string(Megabyte("a+")); }},
        {"Relations", [=] { return std::string(Megabyte("a<")); }},
        {"Product", [=] { return std::string(Megabyte("x*")); }},
        {"ProductOfNumbers", [=] { return std::string(Megabyte("2*")); }},
        {"ProductOfFunctions", [=] { return std::string(Megabyte("sin(x)*")); }},
        {"ProductOfMixed", [=] { return std::string(Megabyte("2*x*sin(y)*")); }},
        {"Denominators", [=] { return std::string(Megabyte("x/")); }},
        {"Crosses", [=] { return std::string(Megabyte("x*+")); }},
        {"Juxtaposed", [=] { return std::string(Megabyte("x**")); }},
        {"List", [=] { return std::string(Megabyte("a,")); }},
        {"ListWithBlanks", [=] { return std::string(Megabyte("a,   ")); }},
        {"Joins", [=] { return std::string(Megabyte("a & ")); }},
        {"Name", [=] { return std::string(Megabyte("a")); }},
        {"CyrillicName", [=] { return std::string(Megabyte("\xE6")); }},
        {"NameWithDigits", [=] { return std::string("a" + Megabyte("9")); }},
        {"Number", [=] { return std::string(Megabyte("9")); }},
        {"Fraction", [=] { return std::string("0." + Megabyte("3")); }},
        {"Blanks", [=] { return std::string("a" + Megabyte(" ")); }},
        {"QuotedString", [=] { return std::string("STRING(\"" + Megabyte("ab") + "\")"); }},
        {"DoubledQuotes", [=] { return std::string("STRING(\"" + Megabyte("\"\"") + "\")"); }},
        {"UnquotedString", [=] { return std::string("STRING(" + Megabyte("a b ") + ")"); }},
        {"Angle", [=] { return std::string("ANGLE(" + Megabyte("x") + ")"); }},
        {"MatrixCells", [=] { return std::string("MATRIX(1000,1000," + Megabyte("a,") + "a)"); }},
        {"CaseLines", [=] { return std::string("CASE(" + Megabyte("a,") + "a)"); }},
        {"StandLines", [=] { return std::string("STANDL(" + Megabyte("a,") + "a)"); }},
        {"FuncArguments", [=] { return std::string("FUNC(f," + Megabyte("a,") + "a)"); }},
        {"Calls", [=] { return std::string(Megabyte("f(x)+")); }},
        {"Roots", [=] { return std::string(Megabyte("SQRT(x)+")); }},
        {"Spaces", [=] { return std::string(Megabyte("SPACE(1000)*")); }},
        {"Ellipses", [=] { return std::string(Megabyte("...")); }},
        {"Operators", [=] { return std::string(Megabyte("<=>=<>->~~==//")); }},
        {"ControlCodes", [=] { return std::string(Megabyte("a\x01")); }},
        {"Nul", [=] { return std::string(Megabyte(std::string_view("\0", 1))); }},
        {"UnclosedQuote", [=] { return std::string("STRING(\"" + Megabyte("a")); }},
        {"Unclosed", [=] { return std::string(Megabyte("(")); }},
    };
}
INSTANTIATE_TEST_SUITE_P(Long, HostileText, ::testing::ValuesIn(LongCases()), CaseName);

// Every counting argument at zero, negative, at and beyond the 32-bit range, and far beyond.
struct TCountSlot {
    const char* Id;
    // The tested value is pasted between Before and After with nothing added, so the commas and
    // brackets around it belong to these two. For MatrixRows the value 1000 gives
    // MATRIX(2,1000,a,b,c,d).
    const char* Before;
    const char* After;
};

// Without this overload gtest would print the struct as bytes, which are just three addresses.
void PrintTo(const TCountSlot& c, std::ostream* os) {
    *os << c.Id;
}

// MATRIX appears three times so that the count under test disagrees with the supplied cells in
// different ways: in either position with four cells given, and with a single cell, where a value
// of 1000 declares 3000.
const TCountSlot kCountSlots[] = {
    {"MatrixColumns", "MATRIX(", ",2,a,b,c,d)"},
    {"MatrixRows", "MATRIX(2,", ",a,b,c,d)"},
    {"MatrixFewCells", "MATRIX(", ",3,a)"},
    {"Space", "SPACE(", ")"},
    {"SpaceInProduct", "a*SPACE(", ")*b"},
    {"Strokes", "STROKES(x,", ")"},
    {"Points", "POINTS(x,", ")"},
    {"Intm", "INTM(", ",f,a,b)"},
    {"Comma", "COMMA(", ")"},
    {"Symbol", "SYMBOL(", ")"},
    {"NumPrecision", "NUM(1.5,", ")"},
    {"NumDigits", "NUM(1.5,2,", ")"},
    {"NumMinExp", "NUM(1.5,2,3,", ")"},
};

// The parameter is only the slot. The values are looped over inside the test, so 13 slots make 13
// tests, and each covers all 21 values.
class HostileCount : public ::testing::TestWithParam<TCountSlot> {};

TEST_P(HostileCount, EveryValueEndsWithPictureOrRefusal) {
    // The values are texts because several fit no built-in integer: 18446744073709551616 is 2^64.
    // The limits come in pairs, the last value inside and the first outside, as with 2147483647
    // and 2147483648. LeadingZeros is the small number 7 written in 401 digits, so length and
    // magnitude are tried separately. Empty, Blank, Letters and Real are no integers at all.
    const std::pair<const char*, std::string> kValues[] = {
        {"Zero", "0"},
        {"MinusOne", "-1"},
        {"One", "1"},
        {"Thousand", "1000"},
        {"MinusThousand", "-1000"},
        {"Max32", "2147483647"},
        {"Min32", "-2147483648"},
        {"Beyond32", "2147483648"},
        {"BelowMin32", "-2147483649"},
        {"Max64", "9223372036854775807"},
        {"Beyond64", "18446744073709551616"},
        {"Below64", "-18446744073709551617"},
        {"Digits400", std::string(400, '9')},
        {"NegativeDigits400", "-" + std::string(400, '9')},
        {"LeadingZeros", std::string(400, '0') + "7"},
        {"Hex", "0x7FFFFFFF"},
        {"PlusSign", "+5"},
        {"Empty", ""},
        {"Blank", " "},
        {"Letters", "x"},
        {"Real", "1.5e300"},
    };
    const TCountSlot& slot = GetParam();
    // The checks in ExpectEnds are not fatal, so one failing value does not hide the ones after
    // it, and the trace tells which value failed.
    for (const auto& [id, value] : kValues) {
        SCOPED_TRACE(id);
        ExpectEnds(slot.Before + value + slot.After);
    }
}
// CaseName accepts only THostileCase, so this suite brings its own naming function.
INSTANTIATE_TEST_SUITE_P(Counts, HostileCount, ::testing::ValuesIn(kCountSlots),
                         [](const auto& info) { return std::string(info.param.Id); });

// Symbol codes outside the characters a font can hold, and numbers beyond every range.
std::vector<THostileCase> RangeCases() {
    // The lambdas below outlive this function, because they run when the tests do. They must
    // therefore capture this string by copy, as [=] does; a reference would dangle.
    const std::string digits400(400, '9');
    // The symbol codes sit on both sides of a limit: 55296 and 57343 are the first and last
    // surrogates, 1114111 is the last code point and 1114112 the first number past it. Among the
    // reals, 1e4000 is beyond a double, which ends near 1.8e308, but within an 80-bit extended,
    // which ends near 1.2e4932. HugeTimesHuge multiplies three of them to 1e12000, beyond both, so
    // the overflow can also arise in the arithmetic and not just in reading the number.
    return {
        {"SymbolSurrogateLow", [=] { return std::string("SYMBOL(55296)"); }},
        {"SymbolSurrogateHigh", [=] { return std::string("SYMBOL(57343)"); }},
        {"SymbolNonCharacter", [=] { return std::string("SYMBOL(65535)"); }},
        {"SymbolBeyondBmp", [=] { return std::string("SYMBOL(65536)"); }},
        {"SymbolLastCodePoint", [=] { return std::string("SYMBOL(1114111)"); }},
        {"SymbolBeyondUnicode", [=] { return std::string("SYMBOL(1114112)"); }},
        {"SymbolMax32", [=] { return std::string("SYMBOL(4294967295)"); }},
        {"SymbolNul", [=] { return std::string("SYMBOL(0)"); }},
        {"SymbolControl", [=] { return std::string("SYMBOL(7)"); }},
        {"SymbolsInScripts", [=] { return std::string("x_SYMBOL(55296)^SYMBOL(-1)"); }},
        {"HugeReal", [=] { return std::string("1e99999"); }},
        {"HugeNegativeExponent", [=] { return std::string("1e-99999"); }},
        {"HugeExpForm", [=] { return std::string("#9e9999"); }},
        {"TinyExpForm", [=] { return std::string("#9e-9999"); }},
        {"Digits400", [=] { return std::string(digits400); }},
        {"ExpFormDigits400", [=] { return std::string("#" + digits400); }},
        {"FractionDigits400", [=] { return std::string("0." + std::string(400, '0') + "1"); }},
        {"ExponentDigits400", [=] { return std::string("1e" + digits400); }},
        {"HugeTimesHuge", [=] { return std::string("1e4000*1e4000*1e4000"); }},
        {"HugeOverTiny", [=] { return std::string("1e4000/1e-4000"); }},
        {"InfinityTimesZero", [=] { return std::string("1e99999*0"); }},
        {"HugePower", [=] { return std::string("2^1e99999"); }},
        {"NumHuge", [=] { return std::string("NUM(1e99999)"); }},
        {"NumHugeNegative", [=] { return std::string("NUM(-1e99999,18,18,-1000)"); }},
        {"NumTiny", [=] { return std::string("NUM(1e-99999,18,18,1000)"); }},
        {"NumDigits400", [=] { return std::string("NUM(" + digits400 + ")"); }},
        {"NumMaxFormat", [=] { return std::string("NUM(1.7976931348623157e308,18,18,1000)"); }},
        {"NumDenormal", [=] { return std::string("NUM(4.9e-324,18,18,-1000)"); }},
        {"NameDigits400", [=] { return std::string("x" + digits400); }},
        {"NameBeyond32", [=] { return std::string("x2147483648"); }},
        {"NameBeyond64", [=] { return std::string("x18446744073709551616"); }},
        {"NameLeadingZeros", [=] { return std::string("x" + std::string(400, '0') + "1"); }},
        {"GreekDigits400", [=] { return std::string("alpha" + digits400); }},
        {"CallDigits400", [=] { return std::string("f" + digits400 + "(x)"); }},
        {"GreekCallDigits400", [=] { return std::string("phi" + digits400 + "(t)"); }},
        {"LogDigits400", [=] { return std::string("log" + digits400 + "(x)"); }},
        {"CyrillicDigits400", [=] { return std::string("\xE2\xE5\xF1" + digits400); }},
        {"ScriptDigits400", [=] { return std::string("x_" + digits400 + "^" + digits400); }},
    };
}
INSTANTIATE_TEST_SUITE_P(Ranges, HostileText, ::testing::ValuesIn(RangeCases()), CaseName);

// Texts that stop in the middle of a construct.
std::vector<THostileCase> UnclosedCases() {
    // Each text is short and breaks off at a different point: inside a string, after a comma,
    // after an operator or straight after an opening bracket. In DoubledQuoteAtEnd the last two
    // quotes can be read as a doubled quote, which leaves the string open where the text stops.
    // QuoteAlone, Empty, Blank and ClosingOnly are the degenerate texts around these.
    return {
        {"Quote", [=] { return std::string("STRING(\"abc"); }},
        {"QuoteOnly", [=] { return std::string("STRING(\""); }},
        {"DoubledQuoteAtEnd", [=] { return std::string("STRING(\"a\"\""); }},
        {"StringOpen", [=] { return std::string("STRING("); }},
        {"StringUnquoted", [=] { return std::string("STRING(abc"); }},
        {"AngleOpen", [=] { return std::string("ANGLE("); }},
        {"AngleQuote", [=] { return std::string("ANGLE(\"a\"\""); }},
        {"BracketsOpen", [=] { return std::string("BRACKETS("); }},
        {"BracketsOneKind", [=] { return std::string("BRACKETS(("); }},
        {"BracketsNoComma", [=] { return std::string("BRACKETS(()"); }},
        {"BracketsNoOperand", [=] { return std::string("BRACKETS((),"); }},
        {"Round", [=] { return std::string("(a+b"); }},
        {"Square", [=] { return std::string("[a,b"); }},
        {"Brace", [=] { return std::string("{a"); }},
        {"Bar", [=] { return std::string("|a"); }},
        {"Forced", [=] { return std::string("!(a,b"); }},
        {"Call", [=] { return std::string("sin(x"); }},
        {"CallComma", [=] { return std::string("sin(x,"); }},
        {"Keyword", [=] { return std::string("SQRT("); }},
        {"MatrixCells", [=] { return std::string("MATRIX(2,2,a,"); }},
        {"MatrixCounts", [=] { return std::string("MATRIX(2,"); }},
        {"Num", [=] { return std::string("NUM(1.5,"); }},
        {"Symbol", [=] { return std::string("SYMBOL("); }},
        {"Case", [=] { return std::string("CASE("); }},
        {"ListComma", [=] { return std::string("a,"); }},
        {"Join", [=] { return std::string("a & "); }},
        {"Power", [=] { return std::string("x^"); }},
        {"Subscript", [=] { return std::string("x_"); }},
        {"Fraction", [=] { return std::string("a/"); }},
        {"ExpForm", [=] { return std::string("#"); }},
        {"Minus", [=] { return std::string("-"); }},
        {"QuoteAlone", [=] { return std::string("\""); }},
        {"Empty", [=] { return std::string(""); }},
        {"Blank", [=] { return std::string(" "); }},
        {"ClosingOnly", [=] { return std::string(")]}|"); }},
    };
}
INSTANTIATE_TEST_SUITE_P(Unclosed, HostileText, ::testing::ValuesIn(UnclosedCases()), CaseName);

// Every byte alone, inside a name, after an opening bracket and inside a string.
TEST(HostileBytes, EachByteEndsInEveryPlace) {
    // The counter is an int because a char type could never reach 256 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        // Built by count and kept as std::string throughout, so byte 0 stays in the text instead
        // of ending it.
        const std::string b(1, char(code));
        // Eleven texts for each byte, 2816 in all. The byte may itself be syntax: for an opening
        // bracket the BRACKETS text becomes BRACKETS(((,x).
        for (const std::string& text :
             {b, "a" + b + "b", "x" + b + "1", "(" + b + ")", "sin(" + b + ")", "x^" + b,
              "STRING(\"" + b + "\")", "STRING(" + b + ")", "BRACKETS(" + b + b + ",x)",
              "MATRIX(" + b + ",1,a)", "a," + b}) {
            // The code is printed as a number because the byte itself may be unprintable in the
            // message.
            SCOPED_TRACE(testing::Message() << "byte " << code << " in \"" << text << "\"");
            ExpectEnds(text);
        }
    }
}

// Malformed UTF-8 and characters the code page lacks are refused by the service, not passed on.
TEST(HostileBytes, MalformedUtf8IsRefused) {
    std::vector<std::string> texts;
    // No byte from 0x80 up is valid UTF-8 by itself: it is a continuation without a lead, a lead
    // without its continuation, or a byte that UTF-8 never uses. Between two ASCII letters it
    // stays just as incomplete.
    for (int code = 0x80; code < 0x100; ++code) {
        const char bytes[] = {'a', char(code), 'b'};
        // The array has no terminating zero, so the lengths are given explicitly: first the byte
        // alone, then with its two neighbours.
        texts.emplace_back(bytes + 1, 1);
        texts.emplace_back(bytes, 3);
    }
    for (const char* text :
         {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
          "\xD0", "sin(\xE2\x82", "\xE4\xB8\xAD", "x\xF0\x9F\x98\x80", "STRING(\"\xE2\x88\x9E\")"})
        texts.push_back(text);
    // The first seven literals above are malformed, while the last three are well-formed and stand
    // for characters outside the code page. Both kinds must meet the same end.
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes, first "
                                        << int((unsigned char)text[0]));
        // Starts as Picture so that the comparison below also fails when Render throws and the
        // assignment never happens.
        TEnd end = TEnd::Picture;
        EXPECT_NO_THROW(end = Render(text));
        EXPECT_EQ(end, TEnd::Refused);
    }
}

// A caption or tail the code page cannot hold is the encoding error, whatever the formula.
TEST(HostileBytes, MalformedCaptionOrTailIsAnEncodingError) {
    // ExprBitmap is called directly because Render fixes the caption and the tail. EXPECT_THROW
    // catches a wrong exception too and only records it, so DoneDrawFunc at the end is still
    // reached.
    mathpic::picture::InitDrawFunc();
    EXPECT_THROW(mathpic::picture::ExprBitmap("\xC0\x80", "x", ""),
                 mathpic::picture::ETextEncoding);
    EXPECT_THROW(mathpic::picture::ExprBitmap("", "x", "\xED\xA0\x80"), // a lone surrogate
                 mathpic::picture::ETextEncoding);
    // This formula, 100000 open brackets, is itself incorrect. Expecting ETextEncoding all the
    // same pins down that the caption's error wins over the formula's.
    EXPECT_THROW(mathpic::picture::ExprBitmap("\xFF", Repeat("(", kDeep), ""),
                 mathpic::picture::ETextEncoding);
    mathpic::picture::DoneDrawFunc();
}

// The extreme font sizes and resolutions the service takes, with formulas that multiply them:
// tall stacks, many integral signs, wide spaces, deep roots and brackets.
TEST(HostileSettings, ExtremeSizesAndResolutionsEnd) {
    // The counts are matched to the constructs: 1599 repeated cells and a final x fill the 40 by
    // 40 matrix exactly, and 999 repeats and one more make 1000 lines in STANDC. Nesting is only
    // 100 or 200 deep, because here size and not depth is pushed to the limit.
    const std::string formulas[] = {
        Nested("SQRT(", "x", ")", 200),        Nested("(", "x", ")^2", 200),
        Nested("x^(", "2", ")", 100),          Nested("SUMMA(", "x", ",i=1,n)", 100),
        "INTM(100,f,a,b)*INTM(-1,g)",          "MATRIX(40,40," + Repeat("SQRT(a/b),", 1599) + "x)",
        "STANDC(" + Repeat("a,", 999) + "a)",  Repeat("SPACE(1000)*", 50) + "x",
        "STROKES(x,100)*POINTS(y,100)",        "BRACKETS((],STANDL(" + Repeat("1/2,", 300) + "1))",
        "SYMBOL(65535)*SYMBOL(55296)*#9e9999",
    };
    // the smallest and largest fonts drawn: an em of one pixel and of 4083 of the 4096 the
    // surface draws at
    const std::pair<int, int> sizes[] = {{1, 36}, {1, 1200}, {1000, 24}, {245, 1200}, {1000, 294}};
    // The em is points * dpi / 72 pixels: 245 at 1200 and 1000 at 294 both give 4083.3, while 1 at
    // 36 gives 0.5, drawn as one pixel. The refused pairs further down lie just or far outside: 1
    // at 24 gives 0.33, 246 at 1200 gives 4100, past 4096, and 1000 at 1200 gives 16667.
    for (auto [points, dpi] : sizes)
        for (const std::string& formula : formulas) {
            // The formula is cut to 40 characters because some run to thousands, and its start is
            // enough to recognise it.
            SCOPED_TRACE(testing::Message()
                         << points << " pt at " << dpi << " dpi: " << formula.substr(0, 40));
            // Which end is reached does not matter here. Render checks the sides of a finished
            // bitmap itself, and EPictureTooLarge is as good an end as a picture.
            EXPECT_NO_THROW(Render(formula, points, dpi));
        }
    // beyond them the font would be drawn at another size: refused
    for (auto [points, dpi] : {std::pair{1, 24}, std::pair{1000, 1200}, std::pair{246, 1200}})
        EXPECT_THROW(Render("x", points, dpi), std::out_of_range) << points << " pt at " << dpi;
}

} // namespace
