#pragma once
// The constructs the TeX reader knows, one row each: the command's name, what it is, the builder
// that makes its nodes and the fields the builder reads. Internal to the translator.
#include "engine/expr_brackets.h"
#include "engine/expr_scripts.h"
#include "surface/color.h"
#include "translator/constructs.h"
#include "translator/tex_mathlist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mathpic::translator {

class TTexReader;
struct TTexToken;
struct TTexCommand;
struct TTexEnvironment;

// A builder: reads what follows the command token t (already taken) through the reader and adds
// its atoms to the list being read. The row of the command is t.Row.
using TTexBuilder = void (*)(TTexReader& reader, const TTexToken& t, TMathList& list);
// An environment's builder: reads its body after \begin{name} (taken) up to its \end.
using TTexEnvironmentBuilder = void (*)(TTexReader& reader, const TTexToken& begin,
                                        const TTexEnvironment& environment, TMathList& list);

// What a command is, for the code that asks before its builder runs (the macro expander, the
// reader of delimiters and of the end of a list). The fields of a row each kind fills are named
// beside it; a construct nothing asks about is a Construct.
enum class TTexKind : std::uint8_t {
    Construct,    // read by its builder alone
    Symbol,       // Code; Side when it is a bracket no node grows (\langle)
    SignAtom,     // Code: a TExprSign standing as a factor (the angle)
    Prime,        // one prime
    Literal,      // Text, upright
    Relation,     // Code
    BinarySign,   // Code
    Function,     // Text: an upright name with scripts beside
    Operator,     // Text: an upright name with limits below in display style
    BigOperator,  // Operator, Signs
    SymbolOp,     // Code: a big symbol with limits as scripts
    Fraction,     // Parts
    Binomial,     // Parts
    Accent,       // Accent, Dots
    Space,        // Width, in stroke widths
    Text,         // KeepBlanks: upright text from a braced argument
    ItalicText,   // italic text from a braced argument
    OperatorName, // \operatorname{name}
    TypeStyle,    // Style for the letters and digits of the argument; KeepBlanks: text
    StyleSwitch,  // Style for the rest of the group
    CharCode,     // \Uchar{N}: the character of code N
    ColorSwitch,  // \color{c}: the rest of the group in the colour
    TextColor,    // \textcolor{c}{…}
    ColorBox,     // Framed: \fcolorbox{frame}{c}{…}, else \colorbox{c}{…}
    Boxed,        // \boxed{…}
    Chemistry,    // \ce{…}: a chemical formula or equation, turned into TeX before reading
    Macro,        // a macro of LaTeX's own: Text is its body, Arguments its number of arguments
    RomanSwitch,  // \rm: the rest of the group with its letters upright
    MathStyle,    // TexStyle: the rest of the list in one of TeX's four styles
    Size,         // Scale: the rest of the group at a size against \normalsize
    Infix,        // Bar, Left, Right: the list so far over the rest of it (\over, \choose)
    Ignored,      // a limits switch with no picture of its own
    Sizing,       // Scale, Class: \big and its kin before a delimiter
    Left,         // \left
    Right,        // \right
    Middle,       // \middle
    Begin,        // \begin{environment}
    End,          // \end{environment}
    Delimiter,    // Bracket, Side
    Refused,      // known, but no node class draws it honestly
};

// The brackets a delimiter names: the bracket node's own kinds and the double bar, which is
// drawn as a bar inside a bar.
enum class TDelimiterKind : std::uint8_t { None, Round, Square, Brace, Bar, DoubleBar };
// The side a delimiter or bracket stands on; None for a row that is no bracket.
enum class TDelimiterSide : std::uint8_t { None, Opening, Closing, Either };

// The bracket node's kind for a delimiter kind other than the double bar.
engine::TBracketKind BracketNodeKind(TDelimiterKind kind);

// The style a fraction is set in, its parts one style smaller: the style it stands in (\frac),
// display (\dfrac, \cfrac) or text (\tfrac).
enum class TFractionParts : std::uint8_t { AsItStands, OfDisplay, OfText };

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

// One construct of the construct table both readers use: its TeX command and what it is there,
// the TeX builder that reads its arguments, its keyword in the formula language, the builder
// both readers call with the operands they read (for a construct both write, and for every
// keyword), and the fields its kind and its builders read (the others keep their defaults). A
// row without a Name is a keyword alone; a row whose keyword has no Name is TeX's alone.
struct TTexCommand {
    std::string_view Name = {}; // without the backslash
    TTexKind Kind = TTexKind::Refused;
    TTexBuilder Build = nullptr;
    TKeywordForm Keyword = {};
    TMake Make = nullptr;
    char32_t Code = 0;                                  // the character drawn
    TDelimiterKind Bracket = TDelimiterKind::None;      // Delimiter, Infix: the left one
    TDelimiterKind RightBracket = TDelimiterKind::None; // Infix
    TDelimiterSide Side = TDelimiterSide::None;         // Delimiter, Symbol
    engine::TCapKind Accent = engine::ckOverline;       // Accent
    int Dots = 0;                                       // Accent: dots over the base
    TBigOperator Operator = TBigOperator::Summa;        // BigOperator
    int Signs = 1;                                      // BigOperator: integral signs
    TFractionParts Parts = TFractionParts::AsItStands;  // Fraction, Binomial
    int Width = 0;                                      // Space
    bool KeepBlanks = false;                            // Text, TypeStyle
    TMathStyle Style = TMathStyle::None;                // TypeStyle, StyleSwitch
    TTexStyle TexStyle = TTexStyle::Display;            // MathStyle
    long double Scale = 1.0L;                           // Size, Sizing
    TAtomClass Class = TAtomClass::Ord;                 // Sizing
    bool Bar = false;                                   // Infix: a fraction bar
    bool Framed = false;                                // ColorBox
    int Arguments = 0;                                  // Macro
    std::string_view Text = {};                         // Literal, Function, Operator, Macro
    bool Dialect = false; // Wikipedia's, not LaTeX's: \newcommand may define the name
};

// The row of a command, or nothing for an unknown one.
const TTexCommand* FindTexCommand(std::string_view name);
// The row of a keyword written in upper case, or nothing.
const TTexCommand* FindKeyword(std::string_view upper);
// Every row: the table's in its order, then the constructs', then the keywords TeX does not
// write.
std::span<const TTexCommand> TexCommands();
// The same row, written in the formula language as well.
constexpr TTexCommand Written(TTexCommand row, TKeywordForm keyword) {
    row.Keyword = keyword;
    return row;
}
// The rows of the constructs whose builders are their own (tex_commands.cpp).
std::span<const TTexCommand> TexConstructs();

// How an environment sets its cells.
enum class TTexLayout : std::uint8_t {
    Matrix,   // centred columns, or as the option of a starred form says: [l] [c] [r]
    Array,    // the columns its argument (or Columns) names: l c r, | for rules
    Align,    // pairs of columns, right and left of each &, room between the pairs
    AlignAt,  // the same for the number of pairs its argument gives, no room between them
    Gather,   // one centred column
    Multline, // one column: the first row left, the last right, the others centred
    Equation, // one cell
    Cases,    // a value and its condition, both left, a brace beside them
};

struct TTexEnvironment {
    std::string_view Name;
    TTexEnvironmentBuilder Build;
    TTexLayout Layout = TTexLayout::Matrix;
    TDelimiterKind Left = TDelimiterKind::None, Right = TDelimiterKind::None; // around the cells
    TTexStyle Style = TTexStyle::Text;                                        // the cells' style
    bool Numbered = false;         // a display of its own: its rows may carry \tag
    bool Placed = false;           // takes [t], [c] or [b]: the row on the axis
    std::string_view Columns = {}; // an array's columns when it takes no argument
};

// The row of an environment (tex_environments.cpp), or nothing for an unknown one.
const TTexEnvironment* FindTexEnvironment(std::string_view name);
// Every environment, in the order of the table.
std::span<const TTexEnvironment> TexEnvironments();

} // namespace mathpic::translator