// Hostile formula texts: whatever a user types, the picture service ends with a picture or one of
// the refusals it documents, and the translator given raw code page 1251 bytes ends with a tree
// that lays out or with EIncorrectExpr. Run under the sanitizers, a crash, leak or undefined
// behaviour in any of these fails the suite; a run beyond kHangSeconds counts as a hang.
#include "picture/picture.h"
#include "support/fixtures.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Far above what any of these takes on a slow machine. Unoptimised and sanitizer builds run
// them twenty to thirty times slower; a quadratic walk over a megabyte would still take hours.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATHPIC_SLOW_BUILD
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define MATHPIC_SLOW_BUILD
#endif
#ifdef MATHPIC_SLOW_BUILD
constexpr double kHangSeconds = 300;
#else
constexpr double kHangSeconds = 10;
#endif

constexpr std::size_t kDeep = 100'000;
constexpr std::size_t kMegabyte = std::size_t(1) << 20;

std::string Repeat(std::string_view piece, std::size_t n) {
    std::string s;
    s.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}

// piece repeated until the text holds at least a megabyte.
std::string Megabyte(std::string_view piece) {
    return Repeat(piece, kMegabyte / piece.size() + 1);
}

std::string Nested(std::string_view open, std::string_view inner, std::string_view close,
                   std::size_t depth = kDeep) {
    return Repeat(open, depth) + std::string(inner) + Repeat(close, depth);
}

struct THostileCase {
    std::string Id;
    std::string Text; // code page 1251
};

void PrintTo(const THostileCase& c, std::ostream* os) {
    *os << c.Id << " (" << c.Text.size() << " bytes)";
}

class TTimer {
  public:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    }

  private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

enum class TEnd { Picture, Refused, TooLarge };

// The text through the picture service, as a program hands it over (UTF-8). Any exception
// other than the documented refusals leaves the test through gtest as a failure.
TEnd Render(const std::string& utf8) {
    picture::InitDrawFunc();
    struct TDone {
        ~TDone() { picture::DoneDrawFunc(); }
    } done;
    picture::SetDrawSize(12);
    try {
        std::unique_ptr<surface::TBitmap> bitmap = picture::ExprBitmap("F: ", utf8, ".");
        EXPECT_NE(bitmap, nullptr);
        if (!bitmap) return TEnd::Picture;
        EXPECT_GE(bitmap->Width(), 1);
        EXPECT_GE(bitmap->Height(), 1);
        EXPECT_LE(bitmap->Width(), picture::kMaxSide);
        EXPECT_LE(bitmap->Height(), picture::kMaxSide);
        return TEnd::Picture;
    } catch (const translator::EIncorrectExpr& e) {
        EXPECT_GE(e.Position(), -1);
        return TEnd::Refused;
    } catch (const picture::EPictureTooLarge&) {
        return TEnd::TooLarge;
    }
}

// The raw bytes straight into the translator, then laid out and painted as the service does.
TEnd BuildAndPaint(const std::string& text1251) {
    translator::TExprBuilder builder;
    engine::PExpr root;
    try {
        root = builder.BuildExpr(text1251);
    } catch (const translator::EIncorrectExpr& e) {
        EXPECT_GE(e.Position(), -1);
        EXPECT_LE(e.Position(), (long long)text1251.size() + 1);
        return TEnd::Refused;
    }
    EXPECT_NE(root, nullptr);
    if (!root) return TEnd::Picture;
    EXPECT_EQ(root->Next(), nullptr);
    static testing_support::TBoard board(600, 300);
    static const surface::TFont font = testing_support::MakeFont("Comic Sans MS", -16);
    testing_support::Attach(*root, board.Canvas(), font);
    root->Draw(5, 5, engine::alLeftTop, engine::alLeftTop);
    (void)root->Width();
    (void)root->Height();
    return TEnd::Picture;
}

void ExpectEnds(const std::string& text1251) {
    {
        TTimer timer;
        EXPECT_NO_THROW(BuildAndPaint(text1251));
        EXPECT_LT(timer.Seconds(), kHangSeconds) << "translated and painted directly";
    }
    {
        TTimer timer;
        EXPECT_NO_THROW(Render(surface::Cp1251ToUtf8(text1251)));
        EXPECT_LT(timer.Seconds(), kHangSeconds) << "through the picture service";
    }
}

class HostileText : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileText, EndsWithPictureOrRefusal) {
    ExpectEnds(GetParam().Text);
}

std::string CaseName(const ::testing::TestParamInfo<THostileCase>& info) {
    return info.param.Id;
}

// Ten thousand times ten levels of every construct that nests.
std::vector<THostileCase> DeepCases() {
    return {
        {"RoundBrackets", Nested("(", "a", ")")},
        {"SquareBrackets", Nested("[", "a", "]")},
        {"Braces", Nested("{", "a", "}")},
        {"Bars", Nested("|", "a", "|")},
        {"ForcedBrackets", Nested("!(", "a", ")")},
        {"SumsInBrackets", Nested("(a+", "a", ")")},
        {"FractionsInBrackets", Nested("1/(1+", "x", ")")},
        {"Minus", Repeat("-", kDeep) + "a"},
        {"Plus", Repeat("+", kDeep) + "a"},
        {"PlusMinus", Repeat("+-", kDeep) + "a"},
        {"VectorPrefix", Repeat("_", kDeep) + "v"},
        {"Ellipses", Repeat("-...", kDeep)},
        {"Exponents", Repeat("x^", kDeep) + "2"},
        {"BracketedExponents", Nested("x^(", "2", ")")},
        {"Subscripts", "x" + Repeat("_1", kDeep)},
        {"BracketedSubscripts", Nested("x_(", "1", ")")},
        {"ScriptsAlternating", Repeat("x_y^", kDeep) + "z"},
        {"Strokes", "x" + Repeat("`", kDeep)},
        {"StrokedGroups", Nested("(", "x", ")`")},
        {"Factorials", "x" + Repeat("!", kDeep)},
        {"FactorialsOfGroups", Nested("(", "x", ")!")},
        {"ExponentNumbers", Repeat("#1^", kDeep) + "#1"},
        {"Sqrt", Nested("SQRT(", "x", ")")},
        {"Sqr", Nested("SQR(", "x", ")")},
        {"Pow", Nested("POW(", "x", ",2)")},
        {"PowExponent", Nested("POW(x,", "2", ")")},
        {"Root", Nested("ROOT(3,", "x", ")")},
        {"Log", Nested("LOG(2,", "x", ")")},
        {"Abs", Nested("ABS(", "x", ")")},
        {"Lim", Nested("LIM(x->0,", "x", ")")},
        {"Func", Nested("FUNC(f,", "x", ")")},
        {"Diff", Nested("DIFF(", "x", ",2)")},
        {"DiffrOrder", Nested("DIFFR(x,", "n", ")")},
        {"DiffrfOrder", Nested("PDIFFRF(f,x,", "n", ")")},
        {"Strokes_", Nested("STROKES(", "x", ",3)")},
        {"Fact", Nested("FACT(", "x", ")")},
        {"At", Nested("AT(", "x", ",x=0)")},
        {"Accents", Nested("LINE(VECT(CAP(TILDE(POINTS(", "x", ",2)))))", kDeep / 5)},
        {"Stands", Nested("STANDC(a,", "b", ")")},
        {"Matrix", Nested("MATRIX(1,1,", "a", ")")},
        {"Summa", Nested("SUMMA(", "x", ",i=1,n)")},
        {"SummaLimits", Nested("SUMMA(x,", "i", ")")},
        {"Intm", Nested("INTM(3,", "f", ")")},
        {"Case", Nested("CASE(", "x", ",c)")},
        {"Brackets", Nested("BRACKETS((],", "x", ")")},
        {"System", Nested("SYSTEM(", "x", ")")},
        {"FunctionCalls", Nested("sin(", "x", ")")},
        {"ForcedCalls", Nested("f!(", "x", ")")},
        {"GreekCalls", Nested("phi2(", "t", ")")},
        {"UnclosedBrackets", Repeat("(", kDeep)},
        {"UnclosedCalls", Repeat("SQRT(", kDeep)},
        {"UnclosedMixed", Repeat("([{|!(sin(", kDeep / 6)},
    };
}
INSTANTIATE_TEST_SUITE_P(Deep, HostileText, ::testing::ValuesIn(DeepCases()), CaseName);

// Texts of a megabyte: long flat runs, long names and numbers, long strings.
std::vector<THostileCase> LongCases() {
    return {
        {"Sum", Megabyte("a+")},
        {"Relations", Megabyte("a<")},
        {"Product", Megabyte("x*")},
        {"ProductOfNumbers", Megabyte("2*")},
        {"ProductOfFunctions", Megabyte("sin(x)*")},
        {"ProductOfMixed", Megabyte("2*x*sin(y)*")},
        {"Denominators", Megabyte("x/")},
        {"Crosses", Megabyte("x*+")},
        {"Juxtaposed", Megabyte("x**")},
        {"List", Megabyte("a,")},
        {"ListWithBlanks", Megabyte("a,   ")},
        {"Joins", Megabyte("a & ")},
        {"Name", Megabyte("a")},
        {"CyrillicName", Megabyte("\xE6")},
        {"NameWithDigits", "a" + Megabyte("9")},
        {"Number", Megabyte("9")},
        {"Fraction", "0." + Megabyte("3")},
        {"Blanks", "a" + Megabyte(" ")},
        {"QuotedString", "STRING(\"" + Megabyte("ab") + "\")"},
        {"DoubledQuotes", "STRING(\"" + Megabyte("\"\"") + "\")"},
        {"UnquotedString", "STRING(" + Megabyte("a b ") + ")"},
        {"Angle", "ANGLE(" + Megabyte("x") + ")"},
        {"MatrixCells", "MATRIX(1000,1000," + Megabyte("a,") + "a)"},
        {"CaseLines", "CASE(" + Megabyte("a,") + "a)"},
        {"StandLines", "STANDL(" + Megabyte("a,") + "a)"},
        {"FuncArguments", "FUNC(f," + Megabyte("a,") + "a)"},
        {"Calls", Megabyte("f(x)+")},
        {"Roots", Megabyte("SQRT(x)+")},
        {"Spaces", Megabyte("SPACE(1000)*")},
        {"Ellipses", Megabyte("...")},
        {"Operators", Megabyte("<=>=<>->~~==//")},
        {"ControlCodes", Megabyte("a\x01")},
        {"Nul", Megabyte(std::string_view("\0", 1))},
        {"UnclosedQuote", "STRING(\"" + Megabyte("a")},
        {"Unclosed", Megabyte("(")},
    };
}
INSTANTIATE_TEST_SUITE_P(Long, HostileText, ::testing::ValuesIn(LongCases()), CaseName);

// Every counting argument at zero, negative, at and beyond the 32-bit range, and far beyond.
std::vector<THostileCase> CountCases() {
    struct TSlot {
        const char* Id;
        const char* Before;
        const char* After;
    };
    static const TSlot kSlots[] = {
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
    std::vector<THostileCase> cases;
    for (const TSlot& slot : kSlots)
        for (const auto& [id, value] : kValues)
            cases.push_back({std::string(slot.Id) + "_" + id, slot.Before + value + slot.After});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Counts, HostileText, ::testing::ValuesIn(CountCases()), CaseName);

// Symbol codes outside the characters a font can hold, and numbers beyond every range.
std::vector<THostileCase> RangeCases() {
    const std::string digits400(400, '9');
    return {
        {"SymbolSurrogateLow", "SYMBOL(55296)"},
        {"SymbolSurrogateHigh", "SYMBOL(57343)"},
        {"SymbolNonCharacter", "SYMBOL(65535)"},
        {"SymbolBeyondBmp", "SYMBOL(65536)"},
        {"SymbolLastCodePoint", "SYMBOL(1114111)"},
        {"SymbolBeyondUnicode", "SYMBOL(1114112)"},
        {"SymbolMax32", "SYMBOL(4294967295)"},
        {"SymbolNul", "SYMBOL(0)"},
        {"SymbolControl", "SYMBOL(7)"},
        {"SymbolsInScripts", "x_SYMBOL(55296)^SYMBOL(-1)"},
        {"HugeReal", "1e99999"},
        {"HugeNegativeExponent", "1e-99999"},
        {"HugeExpForm", "#9e9999"},
        {"TinyExpForm", "#9e-9999"},
        {"Digits400", digits400},
        {"ExpFormDigits400", "#" + digits400},
        {"FractionDigits400", "0." + std::string(400, '0') + "1"},
        {"ExponentDigits400", "1e" + digits400},
        {"HugeTimesHuge", "1e4000*1e4000*1e4000"},
        {"HugeOverTiny", "1e4000/1e-4000"},
        {"InfinityTimesZero", "1e99999*0"},
        {"HugePower", "2^1e99999"},
        {"NumHuge", "NUM(1e99999)"},
        {"NumHugeNegative", "NUM(-1e99999,18,18,-1000)"},
        {"NumTiny", "NUM(1e-99999,18,18,1000)"},
        {"NumDigits400", "NUM(" + digits400 + ")"},
        {"NumMaxFormat", "NUM(1.7976931348623157e308,18,18,1000)"},
        {"NumDenormal", "NUM(4.9e-324,18,18,-1000)"},
        {"NameDigits400", "x" + digits400},
        {"NameBeyond32", "x2147483648"},
        {"NameBeyond64", "x18446744073709551616"},
        {"NameLeadingZeros", "x" + std::string(400, '0') + "1"},
        {"GreekDigits400", "alpha" + digits400},
        {"CallDigits400", "f" + digits400 + "(x)"},
        {"GreekCallDigits400", "phi" + digits400 + "(t)"},
        {"LogDigits400", "log" + digits400 + "(x)"},
        {"CyrillicDigits400", "\xE2\xE5\xF1" + digits400},
        {"ScriptDigits400", "x_" + digits400 + "^" + digits400},
    };
}
INSTANTIATE_TEST_SUITE_P(Ranges, HostileText, ::testing::ValuesIn(RangeCases()), CaseName);

// Texts that stop in the middle of a construct.
std::vector<THostileCase> UnclosedCases() {
    return {
        {"Quote", "STRING(\"abc"},
        {"QuoteOnly", "STRING(\""},
        {"DoubledQuoteAtEnd", "STRING(\"a\"\""},
        {"StringOpen", "STRING("},
        {"StringUnquoted", "STRING(abc"},
        {"AngleOpen", "ANGLE("},
        {"AngleQuote", "ANGLE(\"a\"\""},
        {"BracketsOpen", "BRACKETS("},
        {"BracketsOneKind", "BRACKETS(("},
        {"BracketsNoComma", "BRACKETS(()"},
        {"BracketsNoOperand", "BRACKETS((),"},
        {"Round", "(a+b"},
        {"Square", "[a,b"},
        {"Brace", "{a"},
        {"Bar", "|a"},
        {"Forced", "!(a,b"},
        {"Call", "sin(x"},
        {"CallComma", "sin(x,"},
        {"Keyword", "SQRT("},
        {"MatrixCells", "MATRIX(2,2,a,"},
        {"MatrixCounts", "MATRIX(2,"},
        {"Num", "NUM(1.5,"},
        {"Symbol", "SYMBOL("},
        {"Case", "CASE("},
        {"ListComma", "a,"},
        {"Join", "a & "},
        {"Power", "x^"},
        {"Subscript", "x_"},
        {"Fraction", "a/"},
        {"ExpForm", "#"},
        {"Minus", "-"},
        {"QuoteAlone", "\""},
        {"Empty", ""},
        {"Blank", " "},
        {"ClosingOnly", ")]}|"},
    };
}
INSTANTIATE_TEST_SUITE_P(Unclosed, HostileText, ::testing::ValuesIn(UnclosedCases()), CaseName);

// Every byte alone, inside a name, after an opening bracket and inside a string.
TEST(HostileBytes, EachByteEndsInEveryPlace) {
    for (int code = 0; code < 256; ++code) {
        const std::string b(1, char(code));
        for (const std::string& text :
             {b, "a" + b + "b", "x" + b + "1", "(" + b + ")", "sin(" + b + ")", "x^" + b,
              "STRING(\"" + b + "\")", "STRING(" + b + ")", "BRACKETS(" + b + b + ",x)",
              "MATRIX(" + b + ",1,a)", "a," + b}) {
            SCOPED_TRACE(testing::Message() << "byte " << code << " in \"" << text << "\"");
            ExpectEnds(text);
        }
    }
}

// Malformed UTF-8 and characters the code page lacks are refused by the service, not passed on.
TEST(HostileBytes, MalformedUtf8IsRefused) {
    std::vector<std::string> texts;
    for (int code = 0x80; code < 0x100; ++code) {
        const char bytes[] = {'a', char(code), 'b'};
        texts.emplace_back(bytes + 1, 1);
        texts.emplace_back(bytes, 3);
    }
    for (const char* text : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\xF8\x88\x80\x80\x80", "\xD0", "sin(\xE2\x82", "\xE4\xB8\xAD",
                             "x\xF0\x9F\x98\x80", "STRING(\"\xE2\x88\x9E\")"})
        texts.push_back(text);
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes, first "
                                        << int((unsigned char)text[0]));
        TEnd end = TEnd::Picture;
        EXPECT_NO_THROW(end = Render(text));
        EXPECT_EQ(end, TEnd::Refused);
    }
}

// A caption or tail the code page cannot hold is the encoding error, whatever the formula.
TEST(HostileBytes, MalformedCaptionOrTailIsAnEncodingError) {
    picture::InitDrawFunc();
    EXPECT_THROW(picture::ExprBitmap("\xC0\x80", "x", ""), picture::ETextEncoding);
    EXPECT_THROW(picture::ExprBitmap("", "x", "\xE4\xB8\xAD"), picture::ETextEncoding);
    EXPECT_THROW(picture::ExprBitmap("\xFF", Repeat("(", kDeep), ""), picture::ETextEncoding);
    picture::DoneDrawFunc();
}

} // namespace
