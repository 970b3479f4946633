#pragma once
// The commands the TeX reader knows, one row each: what the command is and the code or text
// it builds with. Internal to the translator.
#include "surface/color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mathpic::translator {

enum class TTexKind : std::uint8_t {
    Symbol,          // a TExprExtSymbol of Code; Count 1: a bracket no node grows
    SignAtom,        // a TExprSign of Code standing as a factor (the angle)
    Nabla,           // TExprNabla
    Plank,           // TExprPlank
    Prime,           // one prime
    Literal,         // upright Text
    Relation,        // TExprSign of Code between two sums
    SumSign,         // TExprSign of Code between two terms, or before one
    ProductSign,     // TExprSign of Code written between two factors, no product rules
    Asterisk,        // TExprAsterix written between two factors
    Not,             // \not before a relation
    Function,        // upright name Text applied to the factors that follow
    Operator,        // upright name Text with a subscript beside, applied to the rest of the term
    Limit,           // lim with the condition below, applied to the rest of the term
    BigOperator,     // Code: a TBigOperator; limits and the rest of the term as operand
    SymbolOp,        // a TExprExtSymbol of Code with limits as scripts (no node class of its own)
    Fraction,        // \frac and its kin
    Root,            // \sqrt
    Binomial,        // \binom: the two arguments stacked in round brackets
    GeneralFraction, // \genfrac: delimiters, rule, style, then the two parts
    Accent,          // Code: the engine::TCapKind, Count: dots
    Space,           // a TExprSpace of Code
    Text,            // upright text from a braced argument, blanks kept when Code is 1
    ItalicText,      // italic text from a braced argument
    OperatorName,    // \operatorname{name}
    TypeStyle,       // Code: a TMathStyle for the letters and digits of the argument; Count 1:
                     // text, its blanks kept
    StyleSwitch,     // Code: a TMathStyle for the rest of the group
    CharCode,        // \Uchar{N}: the character of code N
    ColorSwitch,     // \color{c}: the rest of the group in the colour
    TextColor,       // \textcolor{c}{…}
    ColorBox,        // Count 1: \colorbox{c}{…} on a background; 2: \fcolorbox{frame}{c}{…}
    Boxed,           // \boxed{…}: a frame around the argument
    ClassAtom,       // \mathord, \mathop, \mathbin …: the argument as one atom; Code: its class
    Chemistry,       // \ce{…}: a chemical formula or equation, turned into TeX before reading
    Macro,           // a macro of LaTeX's own: Text is its body, Code its number of arguments
    RomanSwitch,     // \rm: the rest of the group upright
    Ignored,         // a style or limits switch with no picture of its own
    Sizing,          // \big and its kin before a delimiter: the delimiter is read as written
    Left,            // \left
    Right,           // \right
    Middle,          // \middle
    Begin,           // \begin{environment}
    End,             // \end{environment}
    Delimiter,       // a delimiter command: Code is the bracket kind, Count 1 opening, 2 closing,
                     // 3 either; Code 5 is the double bar
    Refused,         // known, but no node class draws it honestly
};

// Unicode's mathematical alphanumeric styles. BoldSymbol is \boldsymbol's: bold italic, with
// the Greek capitals bold upright as TeX sets them.
enum class TMathStyle : std::uint8_t {
    None,
    Bold,
    Italic,
    BoldItalic,
    Script,
    BoldScript,
    Fraktur,
    BoldFraktur,
    DoubleStruck,
    SansSerif,
    SansBold,
    SansItalic,
    SansBoldItalic,
    Monospace,
    BoldSymbol,
};

// The character that stands for c in the style: a Latin letter, a digit or a Greek letter
// (with ∇ and ∂) in Unicode's mathematical alphanumerics, the reserved places taken from the
// Letterlike Symbols (ℝ, ℒ, ℎ, …). A character the style has no form of is c itself.
char32_t StyledChar(TMathStyle style, char32_t c);
// Whether c is a letter or digit of a style: one of Unicode's mathematical alphanumerics
// (U+1D400 to U+1D7FF) or a Letterlike Symbol standing in one's reserved place.
bool IsMathAlphanumeric(char32_t c);

// The colour a TeX colour names: a name of xcolor's base set or of its dvipsnames (as
// written: "blue" and "Blue" are both names), #RRGGBB, a name mixed with white or another
// colour as xcolor writes it (red!40, red!40!blue), or, with a model, a value in it:
// [HTML]{RRGGBB}, [rgb]{r,g,b}, [RGB]{R,G,B}, [gray]{g}, [cmyk]{c,m,y,k}. Nothing for
// anything else.
std::optional<surface::TColor> TexColor(std::string_view model, std::string_view spec);

// The double bar: two bars on each side.
inline constexpr int kDoubleBar = 5;

struct TTexCommand {
    std::string_view Name; // without the backslash
    TTexKind Kind;
    int Code = 0;
    int Count = 0;
    std::string_view Text = {};
};

// The row of a command, or nothing for an unknown one.
const TTexCommand* FindTexCommand(std::string_view name);
// Every row, in the order of the table.
std::span<const TTexCommand> TexCommands();

struct TTexEnvironment {
    std::string_view Name;
    bool Cases;               // value & condition rows
    std::uint8_t Left, Right; // bracket kinds around the matrix; kDoubleBar for the double bar
};

const TTexEnvironment* FindTexEnvironment(std::string_view name);
// Every environment, in the order of the table.
std::span<const TTexEnvironment> TexEnvironments();

} // namespace mathpic::translator