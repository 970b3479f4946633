// The readers' one error: its code, its position as written, and its message in both languages.
#include "translate.h"

#include "translator/unicode_input.h"

using mathpic::translator::EIncorrectExpr;
using mathpic::translator::TErrorCode;
using mathpic::translator::TInputLanguage;
using mathpic::translator::TMessageLanguage;

namespace {

// One row holds the text, the way to read it, and the error it must raise. Text is a std::string,
// not a pointer, because the long command name in c12 is put together at run time. Position counts
// from 1 and is -1 when the message names no place, as in c5.
struct TCodeCase {
    const char* Id;
    std::string Text; // UTF-8
    TInputLanguage Language;
    bool Whole;
    TErrorCode Code;
    int Position;
    const char* Russian;
    const char* English;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TCodeCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const TCodeCase& c, std::ostream* os) {
    *os << c.Id << ": " << c.Text;
}

class ErrorCodes : public ::testing::TestWithParam<TCodeCase> {};

// Code, position, what() and both messages agree, the position counted in the text as written.
TEST_P(ErrorCodes, AgreeOnThePositionAsWritten) {
    const TCodeCase& c = GetParam();
    try {
        mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(c.Text, c.Language, c.Whole);
        // A text that is accepted skips the handler and all its checks, so a plain return has to
        // be reported as a failure here.
        ADD_FAILURE() << "accepted: " << mathpic::engine::Dump(root.get());
    } catch (const EIncorrectExpr& e) {
        EXPECT_EQ(e.Code(), c.Code);
        EXPECT_EQ(e.Position(), c.Position);
        EXPECT_EQ(std::string(e.what()), c.Russian);
        EXPECT_EQ(e.Message(TMessageLanguage::Russian), c.Russian);
        EXPECT_EQ(e.Message(TMessageLanguage::English), c.English);
        // In returns a separate error in the other language. Only the wording may change: what()
        // and Message1251() follow the new language, while code, position and NotReadToEnd are
        // carried over.
        EIncorrectExpr english = e.In(TMessageLanguage::English);
        EXPECT_EQ(std::string(english.what()), c.English);
        EXPECT_EQ(english.Message1251(), c.English);
        EXPECT_EQ(english.Code(), e.Code());
        EXPECT_EQ(english.Position(), e.Position());
        EXPECT_EQ(english.NotReadToEnd(), e.NotReadToEnd());
    }
}

constexpr TInputLanguage F = TInputLanguage::Formula;
constexpr TInputLanguage T = TInputLanguage::Tex;

// Positions count characters, not bytes: in c2 the bracket of α≤β+) is the fifth character but the
// ninth UTF-8 byte. The place named depends on the error: c11 points at the second ^ of x^2^3, c10
// at the backslash of \begin rather than at foo, and c15 at the surplus cell c, past the comma and
// the blank.
const TCodeCase kCodes[] = {
    // the end of the text is its length + 1, "<=" two characters of it
    {"c1", "a<=b+(c", F, false, TErrorCode::ExpectRound, 8, "Ожидается \")\" в позиции 8",
     "\")\" expected at position 8"},
    {"c2", "α≤β+)", F, false, TErrorCode::InvalidChar, 5, "Недопустимый символ в позиции 5",
     "Invalid character at position 5"},
    {"c3", "x+-|y", F, false, TErrorCode::ExpectBar, 6, "Ожидается \"|\" в позиции 6",
     "\"|\" expected at position 6"},
    {"c4", "a<=b c", F, true, TErrorCode::InvalidChar, 5, "Недопустимый символ в позиции 5",
     "Invalid character at position 5"},
    {"c5", "BRACKETS((", F, false, TErrorCode::Unterminated, -1, "Незавершённая строка",
     "Unterminated text"},
    {"c6", "a->NUM(x)", F, false, TErrorCode::ExpectNumber, 8, "Ожидается число в позиции 8",
     "Number expected at position 8"},
    {"c7", "x_#y", F, false, TErrorCode::ExpectDigit, 4, "Ожидается цифра в позиции 4",
     "Digit expected at position 4"},
    {"c8", "α+\\foo", T, true, TErrorCode::UnknownCommand, 3,
     "Неизвестная команда \\foo в позиции 3", "Unknown command \\foo at position 3"},
    {"c9", "\\begin{pmatrix} a", T, true, TErrorCode::ExpectEnd, 18,
     "Ожидается \"\\end{pmatrix}\" в позиции 18", "\"\\end{pmatrix}\" expected at position 18"},
    {"c10", "\\begin{foo}a\\end{foo}", T, true, TErrorCode::UnknownEnvironment, 1,
     "Неизвестное окружение foo в позиции 1", "Unknown environment foo at position 1"},
    {"c11", "x^2^3", T, true, TErrorCode::DoubleSuperscript, 4,
     "Двойной верхний индекс в позиции 4", "Double superscript at position 4"},
    {"c12", "\\" + std::string(50, 'q'), T, true, TErrorCode::UnknownCommand, 1,
     "Неизвестная команда \\qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq... в позиции 1",
     "Unknown command \\qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq... at position 1"},
    // limits read strictly name their ends
    {"c13", "STROKES(x,1000)", F, true, TErrorCode::NumberInRange, 11,
     "Ожидается число от 0 до 100 в позиции 11", "Number from 0 to 100 expected at position 11"},
    {"c14", "x≤1e-5000", F, false, TErrorCode::TooSmall, 3, "Слишком малое число в позиции 3",
     "Number too small at position 3"},
    {"c15", "MATRIX(1,1,a<=b, c)", F, true, TErrorCode::CellsAtMost, 18,
     "Ожидается не больше 1 клеток матрицы в позиции 18",
     "At most 1 matrix cells expected at position 18"},
};
// Ids become test names, so they must be unique within the table and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ErrorCodes, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.Id); });

// The code page 1251 entry counts the bytes it is given: one a character, rewritten or not.
TEST(ErrorCodes, CodePageEntryCountsTheTextAsGiven) {
    translator_tests::ExpectError("a<=b+)", "Недопустимый символ в позиции 6", 6);
    // The letter ж is one byte in code page 1251, which puts the bracket at byte 4; counting UTF-8
    // bytes would give 5.
    translator_tests::ExpectError(translator_tests::To1251("ж>=)"),
                                  "Недопустимый символ в позиции 4", 4);
}

// A message shows a name a program gave it, cut, and the detail keeps what it shows.
TEST(ErrorCodes, DetailIsTheNameShown) {
    EIncorrectExpr e(TErrorCode::UnsupportedCommand, 7, "mathbf");
    EXPECT_EQ(std::string(e.what()), "Неподдерживаемая команда \\mathbf в позиции 7");
    EXPECT_EQ(e.Detail1251(), "mathbf");
    // At yields the same error at another position, with its code and detail kept.
    EXPECT_EQ(e.At(9).Message(TMessageLanguage::English),
              "Unsupported command \\mathbf at position 9");
    // A position of 0 reads back as -1, the value the table expects of an error without a place.
    EXPECT_EQ(EIncorrectExpr(TErrorCode::TooLong, 0).Position(), -1);
}

} // namespace
