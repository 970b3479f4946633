#pragma once
// The one error of both formula readers: a code a program can switch on, the position of the
// fault in the text as written, and the message in Russian (the language's own texts) or in
// English.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)
namespace mathpic::translator {

// One value per message. Keep the values stable: a program may store them.
enum class TErrorCode : std::uint8_t {
    // the formula language, and the rules both readers share
    ExpectDigit,   // "#" not followed by a digit
    ExpectRound,   // ")" missing
    ExpectSquare,  // "]" missing
    ExpectBrace,   // "}" missing
    ExpectBar,     // a closing "|" missing
    InvalidChar,   // a character no rule accepts
    ExpectComma,   // "," missing between arguments
    ExpectOpening, // BRACKETS: no opening bracket sign
    ExpectClosing, // BRACKETS: no closing bracket sign
    Unterminated,  // a text or a bracket pair running to the end (no position)
    ExpectNumber,  // a number missing where one is required
    TooDeep,       // nesting or tree height beyond the bounds
    TooBig,        // a number beyond what is read
    TooLong,       // a text beyond what is read (no position)
    // the TeX reader
    UnknownCommand,     // the detail is the command's name
    UnsupportedCommand, // the detail is the command's name
    UnknownEnvironment, // the detail is the environment's name
    ExpectArgument,
    ExpectRight,
    ExpectDelimiter,
    ExpectOpenBrace,
    ExpectEscapedBrace, // "\}" missing
    ExpectDoubleBar,    // "\|" missing
    ExpectEnd,          // the detail is the environment's name
    DoubleSuperscript,
    DoubleSubscript,
    TooLargeTable,
    // the formula language and the TeX reader, read strictly
    TooSmall,      // a number below the smallest real
    NumberInRange, // a count out of its range: the details are the low and the high end
    NumberAtMost,  // a count beyond its most: the second detail is the most
    PrimesAtMost,  // primes beyond their most: the second detail is the most
    CellsAtMost,   // cells beyond a matrix's: the second detail is the most
    // TeX macros
    MacroRunaway,   // too many expansions, or a text grown too long
    DefinedAlready, // \newcommand of a known command: the detail is its name
    NotDefined,     // \renewcommand of an unknown command: the detail is its name
    ExpectCommandName,
    BadParameter,
    ExpectDefinition,
    UnknownColour, // the detail is the colour as written
    ExpectUnit,    // a TeX length without its unit
    // the TeX reader's environments and rows
    TooManyColumns,         // a cell beyond the columns an environment has
    UnsupportedEnvironment, // the detail is the environment's name
    NotAllowedHere,         // a command outside the construct it belongs to: the detail is its name
    ExpectOf,               // \root without its \of
};

enum class TMessageLanguage : std::uint8_t { Russian, English };

// The message of a code in UTF-8: the text with the details put in and the position written
// after it (none when position < 1).
std::string ErrorMessage(TErrorCode code, TMessageLanguage language, int position,
                         std::string_view detail1251 = {}, std::string_view second1251 = {});

class EIncorrectExpr : public std::runtime_error {
  public:
    // position: 1-based, counted in characters of the text as written (the end of the text is
    // its length + 1); below 1 when the error has none. detail1251: the name a message shows
    // (a command, an environment), code page 1251, cut to a readable length.
    explicit EIncorrectExpr(TErrorCode code, int position = -1, std::string_view detail1251 = {},
                            TMessageLanguage language = TMessageLanguage::Russian);
    // A formula not read to its end: InvalidChar at the first unread character.
    static EIncorrectExpr NotReadToEnd(int position);
    // A count beyond a limit (NumberInRange and the other limits): the limits are its details.
    static EIncorrectExpr Limit(TErrorCode code, int position, long long low, long long high);

    TErrorCode Code() const { return FCode; }
    // The position the message shows, or -1 when it has none.
    int Position() const { return FPosition; }
    // Whether the formula was refused only because text is left after it.
    bool NotReadToEnd() const { return FNotReadToEnd; }
    // The name the message shows, code page 1251, or the low end of a limit; empty for most
    // codes.
    const std::string& Detail1251() const { return FDetail; }
    // The high end or the most of a limit; empty for the other codes.
    const std::string& SecondDetail() const { return FSecond; }
    // The language of what().
    TMessageLanguage Language() const { return FLanguage; }
    // The message in UTF-8, in the given language.
    std::string Message(TMessageLanguage language) const;
    // The message of what() in code page 1251.
    std::string Message1251() const;

    // The same error at another position (the message follows it).
    EIncorrectExpr At(int position) const;
    // The same error, its what() in the given language.
    EIncorrectExpr In(TMessageLanguage language) const;

  private:
    EIncorrectExpr(TErrorCode code, int position, std::string shown, std::string second,
                   TMessageLanguage language, bool notReadToEnd);

    TErrorCode FCode;
    int FPosition;
    std::string FDetail;
    std::string FSecond;
    TMessageLanguage FLanguage;
    bool FNotReadToEnd = false;
};

} // namespace mathpic::translator
#pragma GCC visibility pop
