// The messages of the readers' errors, one row a code.
#include "translator/expr_error.h"

#include "surface/codec.h"

#include <array>

namespace mathpic::translator {

namespace {

// A message: its Russian and English texts in UTF-8, "@" standing for the detail and "#" for
// the second one. Those with a position have it written after the text.
struct TMessage {
    // Takes no part in the lookup, which goes by row number; InCodeOrder compares the two at
    // compile time.
    TErrorCode Code;
    // Where a position belongs to the message, the text ends in a blank, since ErrorMessage
    // appends the number directly. Unterminated and TooLong have none.
    std::string_view Russian;
    std::string_view English;
};

using C = TErrorCode;

// The row number must equal the numeric value of the code. A new code needs its row at the same
// place as in the enumeration.
constexpr TMessage kMessages[] = {
    {C::ExpectDigit, "Ожидается цифра в позиции ", "Digit expected at position "},
    {C::ExpectRound, "Ожидается \")\" в позиции ", "\")\" expected at position "},
    {C::ExpectSquare, "Ожидается \"]\" в позиции ", "\"]\" expected at position "},
    {C::ExpectBrace, "Ожидается \"}\" в позиции ", "\"}\" expected at position "},
    {C::ExpectBar, "Ожидается \"|\" в позиции ", "\"|\" expected at position "},
    {C::InvalidChar, "Недопустимый символ в позиции ", "Invalid character at position "},
    {C::ExpectComma, "Ожидается \",\" в позиции ", "\",\" expected at position "},
    {C::ExpectOpening, "Ожидается знак открывающей скобки в позиции ",
     "Opening bracket sign expected at position "},
    {C::ExpectClosing, "Ожидается знак закрывающей скобки в позиции ",
     "Closing bracket sign expected at position "},
    {C::Unterminated, "Незавершённая строка", "Unterminated text"},
    {C::ExpectNumber, "Ожидается число в позиции ", "Number expected at position "},
    {C::TooDeep, "Слишком глубокая вложенность в позиции ", "Nesting too deep at position "},
    {C::TooBig, "Слишком большое число в позиции ", "Number too large at position "},
    {C::TooLong, "Слишком длинная формула", "Formula too long"},
    {C::UnknownCommand, "Неизвестная команда \\@ в позиции ", "Unknown command \\@ at position "},
    {C::UnsupportedCommand, "Неподдерживаемая команда \\@ в позиции ",
     "Unsupported command \\@ at position "},
    {C::UnknownEnvironment, "Неизвестное окружение @ в позиции ",
     "Unknown environment @ at position "},
    {C::ExpectArgument, "Ожидается аргумент в позиции ", "Argument expected at position "},
    {C::ExpectRight, "Ожидается \"\\right\" в позиции ", "\"\\right\" expected at position "},
    {C::ExpectDelimiter, "Ожидается разделитель в позиции ", "Delimiter expected at position "},
    {C::ExpectOpenBrace, "Ожидается \"{\" в позиции ", "\"{\" expected at position "},
    {C::ExpectEscapedBrace, "Ожидается \"\\}\" в позиции ", "\"\\}\" expected at position "},
    {C::ExpectDoubleBar, "Ожидается \"\\|\" в позиции ", "\"\\|\" expected at position "},
    {C::ExpectEnd, "Ожидается \"\\end{@}\" в позиции ", "\"\\end{@}\" expected at position "},
    {C::DoubleSuperscript, "Двойной верхний индекс в позиции ", "Double superscript at position "},
    {C::DoubleSubscript, "Двойной нижний индекс в позиции ", "Double subscript at position "},
    {C::TooLargeTable, "Слишком большая таблица в позиции ", "Table too large at position "},
    {C::TooSmall, "Слишком малое число в позиции ", "Number too small at position "},
    {C::NumberInRange, "Ожидается число от @ до # в позиции ",
     "Number from @ to # expected at position "},
    {C::NumberAtMost, "Ожидается число не больше # в позиции ",
     "Number of at most # expected at position "},
    {C::PrimesAtMost, "Ожидается не больше # штрихов в позиции ",
     "At most # primes expected at position "},
    {C::CellsAtMost, "Ожидается не больше # клеток матрицы в позиции ",
     "At most # matrix cells expected at position "},
    {C::MacroRunaway, "Слишком много подстановок макросов в позиции ",
     "Too many macro expansions at position "},
    {C::DefinedAlready, "Команда уже определена: \\@ в позиции ",
     "Command already defined: \\@ at position "},
    {C::NotDefined, "Команда не определена: \\@ в позиции ",
     "Command not defined: \\@ at position "},
    {C::ExpectCommandName, "Ожидается имя команды в позиции ",
     "Command name expected at position "},
    {C::BadParameter, "Недопустимый параметр в позиции ", "Invalid parameter at position "},
    {C::ExpectDefinition, "Ожидается определение в позиции ", "Definition expected at position "},
    {C::UnknownColour, "Неизвестный цвет @ в позиции ", "Unknown colour @ at position "},
    {C::ExpectUnit, "Ожидается единица длины в позиции ", "Unit of length expected at position "},
    {C::TooManyColumns, "Слишком много столбцов в позиции ", "Too many columns at position "},
    {C::UnsupportedEnvironment, "Неподдерживаемое окружение @ в позиции ",
     "Unsupported environment @ at position "},
    {C::NotAllowedHere, "Команда \\@ здесь недопустима в позиции ",
     "Command \\@ not allowed here at position "},
    {C::ExpectOf, "Ожидается \"\\of\" в позиции ", "\"\\of\" expected at position "},
};

// The rows in the order of the codes, checked when compiled.
constexpr bool InCodeOrder() {
    // Being constexpr, the loop can run inside the static_assert and costs nothing at run time.
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        if (std::size_t(kMessages[i].Code) != i) return false;
    return true;
}
// The order check alone would accept a table that is too short, so the size is tied to ExpectOf,
// the last code. If a code is added after it, this line must name the new one.
static_assert(InCodeOrder() && std::size(kMessages) == std::size_t(C::ExpectOf) + 1,
              "one message a code, in the order of the codes");

// A name shown in a message is cut: a name of a million letters is no command.
constexpr std::size_t kShownName = 40;

// Cuts while the text is still in code page 1251, where a character is one byte, so no letter is
// split. A name of 40 characters stays whole; one of 41 is shown as its first 40 and three dots.
std::string Shown(std::string_view detail1251) {
    std::string shown(detail1251.substr(0, kShownName));
    if (detail1251.size() > kShownName) shown += "...";
    return shown;
}

} // namespace

// Builds the UTF-8 text of a message; the details come in code page 1251 and are converted as they
// are inserted.
std::string ErrorMessage(TErrorCode code, TMessageLanguage language, int position,
                         std::string_view detail1251, std::string_view second1251) {
    // The index is not checked at run time; the static_assert above makes sure every code up to
    // ExpectOf has its row.
    const TMessage& m = kMessages[std::size_t(code)];
    std::string_view text = language == TMessageLanguage::English ? m.English : m.Russian;
    std::string out;
    // Going byte by byte is right in UTF-8, because "@" and "#" never occur inside a multibyte
    // character. Inserted details are not scanned again, so an "@" in a name stays as it is.
    for (char c : text) {
        if (c == '@')
            out += surface::Cp1251ToUtf8(detail1251);
        else if (c == '#')
            out += surface::Cp1251ToUtf8(second1251);
        else
            out += c;
    }
    // For NumberAtMost with the second detail "100" and position 7, the English result is "Number
    // of at most 100 expected at position 7". A position below 1 adds no number.
    if (position >= 1) out += std::to_string(position);
    return out;
}

// This constructor takes raw input, so the detail is shortened here before it is passed on to the
// full constructor.
EIncorrectExpr::EIncorrectExpr(TErrorCode code, int position, std::string_view detail1251,
                               TMessageLanguage language)
    : EIncorrectExpr(code, position, Shown(detail1251), std::string(), language, false) {}

// Expects a detail that is already shortened. The base class is initialised before the members, so
// the message is built from both strings before they are moved into their fields. Any position
// below 1 is stored as -1.
EIncorrectExpr::EIncorrectExpr(TErrorCode code, int position, std::string shown, std::string second,
                               TMessageLanguage language, bool notReadToEnd)
    : std::runtime_error(ErrorMessage(code, language, position, shown, second)), FCode(code),
      FPosition(position >= 1 ? position : -1), FDetail(std::move(shown)),
      FSecond(std::move(second)), FLanguage(language), FNotReadToEnd(notReadToEnd) {}

// Uses the code and text of an ordinary invalid character; the last argument, true, is what sets
// it apart for the caller.
EIncorrectExpr EIncorrectExpr::NotReadToEnd(int position) {
    return EIncorrectExpr(TErrorCode::InvalidChar, position, std::string(), std::string(),
                          TMessageLanguage::Russian, true);
}

// The low bound takes the place of "@" and the high one that of "#". Messages such as PrimesAtMost
// have no "@", so the low bound does not appear in them.
EIncorrectExpr EIncorrectExpr::Limit(TErrorCode code, int position, long long low, long long high) {
    return EIncorrectExpr(code, position, std::to_string(low), std::to_string(high),
                          TMessageLanguage::Russian, false);
}

// Composes the text anew from the stored code, position and details, so it can give either
// language while what() keeps the one chosen at construction.
std::string EIncorrectExpr::Message(TMessageLanguage language) const {
    return ErrorMessage(FCode, language, FPosition, FDetail, FSecond);
}

std::string EIncorrectExpr::Message1251() const {
    // what() holds UTF-8. If it cannot be converted to code page 1251, the result is an empty
    // string, not an exception.
    return surface::Utf8ToCp1251(what()).value_or(std::string());
}

// Returns a copy and leaves this object as it is. The message is composed again because the
// position is part of its text; details, language and the NotReadToEnd flag carry over.
EIncorrectExpr EIncorrectExpr::At(int position) const {
    return EIncorrectExpr(FCode, position, FDetail, FSecond, FLanguage, FNotReadToEnd);
}

// Unlike Message, this gives a new exception whose what() is in the other language, ready to be
// thrown.
EIncorrectExpr EIncorrectExpr::In(TMessageLanguage language) const {
    return EIncorrectExpr(FCode, FPosition, FDetail, FSecond, language, FNotReadToEnd);
}

} // namespace mathpic::translator
