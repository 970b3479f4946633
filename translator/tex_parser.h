#pragma once
// The TeX reader's state and the reading its parts share: the math list of a group, the
// arguments of a command, the environments. A command's row (tex_tables.h) names its builder,
// which reads the command's arguments through this class and adds its atoms to the list being
// read. Internal to the translator.
#include "engine/expr_fences.h"
#include "translator/tex_lexer.h"
#include "translator/tex_mathlist.h"

#include <string>
#include <string_view>
#include <vector>

namespace mathpic::translator {

// What ends the list being read. Every list also ends at the end of the text, at "}", at "&",
// "\\", \end, \right and \middle; the reader of the list checks that the right one came.
enum class TListEnd : std::uint8_t {
    Text,    // the whole formula
    Group,   // a braced group: "}"
    Right,   // between \left and \right (or \middle)
    Cell,    // a cell of an environment: "&", "\\" or \end
    Bracket, // an optional argument: "]" as well
    Dollar,  // math inside a text argument: "$" as well
    Of,      // the index of plain TeX's \root: \of as well
    Diagram, // an object of a commutative diagram: "@" as well
    // a label of a diagram's arrow: ">", "<", "V" or "A" as well
    LabelRight,
    LabelLeft,
    LabelDown,
    LabelUp,
};

// The builders of the table's kinds (tex_commands.cpp), which its rows name; each reads the
// fields of its kind from t.Row.
void BuildSymbol(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildSignAtom(TTexReader& r, const TTexToken& t, TMathList& list);
// \dots: \cdots or \ldots by what follows, as amsmath chooses.
void BuildDots(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildLiteral(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildRelation(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildBinarySign(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildFunction(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildOperator(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildBigOperator(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildSymbolOperator(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildSpace(TTexReader& r, const TTexToken& t, TMathList& list);
void BuildDelimiter(TTexReader& r, const TTexToken& t, TMathList& list);
// A known command no node draws honestly: refused by name.
void BuildRefused(TTexReader& r, const TTexToken& t, TMathList& list);

class TTexReader {
  public:
    explicit TTexReader(const std::string& text);
    TTexReader(const TTexReader&) = delete;
    TTexReader& operator=(const TTexReader&) = delete;

    // The whole formula.
    engine::PExpr Build();
    // Primes beyond kMaxPrimes refused rather than capped.
    bool Strict = false;
    // The formula starts in text style (set in a line of text) rather than display style.
    void StartInTextStyle() { FStyle = TTexStyle::Text; }

    TTexLexer& Lexer() { return FLexer; }
    const TExprRules& Rules() const { return FRules; }
    TTexStyle Style() const { return FStyle; }
    // What ends the list being read: a switch such as \displaystyle reads the rest of it.
    TListEnd CurrentEnd() const { return FEnd; }

    // Lists
    // The atoms up to the end of the list (not taken), built in the current style.
    TChain ReadList(TListEnd end);
    // The same in style s: chosen (uncramped, as \displaystyle sets it), or derived as the
    // layout derives it (a fraction's part, cramped as its parent).
    using TCramping = engine::TExprStyled::TCramping;
    TChain ReadListIn(TListEnd end, TTexStyle s, TCramping cramping);
    // The rest of the list being read after a style switch, in style s chosen: up to the end
    // of the list or an infix fraction, which takes the whole list, the switch's part as well,
    // as its numerator (and starts its denominator in its own style, as TeX does).
    TChain ReadSwitchedList(TTexStyle s);
    // Reads one atom, or a script, prime or space, into the list; false at a token that ends
    // the list.
    bool ReadInto(TMathList& list, TListEnd end);
    // Whether t ends a list of the kind.
    static bool EndsList(const TTexToken& t, TListEnd end);
    // A braced group after its "{" (taken), its "}" taken too; {} is the empty node, of a
    // letter's height, so that {}^{14}C raises its script as a letter would.
    TChain GroupAfterBrace();

    // Arguments
    // A braced group, or one token (a letter, a digit, a command with its own arguments), as
    // TeX reads an argument; in the current style, or in s, chosen or derived as ReadListIn's.
    TChain Argument();
    TChain ArgumentIn(TTexStyle s, TCramping cramping);
    // A script: an argument in the script style of the current one.
    TChain Script();
    // An optional argument in square brackets as a list, empty when none is written.
    TChain OptionalArgument(bool& present);
    // The text of a braced argument (or one letter or digit): characters as written, blanks
    // kept (one for a run) when keepBlanks. With opened, the opening brace has been read.
    // With chars, a character of no code page (\Uchar{N}, as a pasted é or a \textbf letter
    // arrives) is kept there with the place in the text it stands at; without, it is refused.
    struct TTextChar {
        std::size_t At;
        char32_t Code;
    };
    std::string TextArgument(bool keepBlanks, bool opened = false,
                             std::vector<TTextChar>* chars = nullptr);
    // The {N} of \Uchar: a character code, refused when it names no character.
    char32_t CharCodeArgument();
    // The raw text between braces (a name, a colour, a column spec), nesting counted.
    std::string RawArgument();
    // A delimiter after \left, \right, \middle, \big and their kin: a bracket kind and whether
    // it is one ("." is none); the character code of one no bracket kind draws.
    struct TDelimiter {
        TDelimiterKind Kind = TDelimiterKind::None;
        char32_t Code = 0; // a character no bracket kind draws (\langle, /), or 0
        bool Opening = false, Closing = false;
    };
    TDelimiter Delimiter();

    // Scripts read by a command for its own node (a big operator's limits): both may be empty.
    void ReadScripts(TChain& sub, TChain& sup, bool& hasSub, bool& hasSup);

    // Errors, at a position of the text read.
    [[noreturn]] void Fail(TErrorCode code, int position) const;
    // An error whose message shows a name: a command's, an environment's.
    [[noreturn]] void FailNamed(TErrorCode code, std::string_view name, int position) const;

    // A scope that sets the style; restored when it ends.
    struct TStyleScope {
        TStyleScope(TTexReader& r, TTexStyle s) : R(r), Saved(r.FStyle) { r.FStyle = s; }
        ~TStyleScope() { R.FStyle = Saved; }
        TTexReader& R;
        TTexStyle Saved;
    };
    // A scope in which Latin letters are upright, as after \rm; restored when it ends.
    struct TUprightScope {
        explicit TUprightScope(TTexReader& r) : R(r), Saved(r.FUpright) { r.FUpright = true; }
        ~TUprightScope() { R.FUpright = Saved; }
        TTexReader& R;
        bool Saved;
    };
    // Every nesting passes through one: a group, an argument, a script, a command.
    TNestingGuard Nested() { return TNestingGuard(FDepth, kMaxDepth, FLexer.Pos); }

    // The chain scaled by a ratio of sizes (nothing when the ratio is one).
    TChain Scaled(TChain chain, long double scale) const;
    // The chain read in style s set in it, standing in the current style (nothing when the
    // layout would set it so anyway).
    TChain InStyle(TChain chain, TTexStyle s, TCramping cramping) const;
    // The rest of the list being read at a size against \normalsize (\tiny … \Huge), scaled
    // against the size it stands in.
    TChain ReadListAtSize(long double size);
    // \over, \choose and their kin (row t.Row): the list so far over the rest of it.
    TChain Infix(TMathList& numerator, const TTexToken& t, TListEnd end);

    // A character atom read from the text.
    void ReadCharacter(const TTexToken& t, TMathList& list);

    // How deep the reading is nested: every TDepthGuard counts.
    int Depth() const { return FDepth; }
    // The next list read starts with an empty ordinary atom, as {} before an aligned column
    // gives a relation at its start the room of one.
    void LeadWithOrd() { FLeadOrd = true; }
    // Where the \tag of the row being read goes: set at the top level of the formula and in
    // the rows of a numbered display there; a \tag one nesting deeper than Depth is the row's.
    struct TRowTag {
        TChain Tag;
        int Depth = 0;
    };
    TRowTag* RowTag = nullptr;

  private:
    void ReadNumber(TMathList& list);
    void AttachScript(TMathList& list, const TTexToken& t);

    std::string FText;
    TTexLexer FLexer;
    const TExprRules FRules;
    TTexStyle FStyle = TTexStyle::Display;
    TListEnd FEnd = TListEnd::Text;
    long double FSize = 1.0L; // \tiny … \Huge, against \normalsize
    int FDepth = 0;
    bool FUpright = false; // \rm: Latin letters upright, a run of them one name
    bool FLeadOrd = false;
    bool FStopAtInfix = false; // the next list read ends at an infix fraction, not taken
};

// content between two delimiters of the kinds, growing with it.
TChain Bracketed(const TExprRules& rules, TChain content, TDelimiterKind left,
                 TDelimiterKind right);

// The shape a delimiter character grows in (⟨ ⌊ ⌈ / \ ↑ …), false for one no fence draws.
bool FenceOfCode(char32_t code, engine::TFence& fence);

// Reads an environment after its \begin (taken): its name, then its row's builder.
void ReadEnvironment(TTexReader& reader, const TTexToken& begin, TMathList& list);
// \substack{a\\b} after the command (taken): its rows centred in script style.
void ReadSubstack(TTexReader& reader, const TTexToken& t, TMathList& list);
// \tag{…} and \tag*{…} after the command (taken): the tag of the row being read.
void ReadTag(TTexReader& reader, const TTexToken& t, TMathList& list);
// The whole formula: rows parted by \\ centred one under the other, each with its \tag at the
// right; one row without a tag is its list alone.
TChain ReadDisplayRows(TTexReader& reader);

} // namespace mathpic::translator
