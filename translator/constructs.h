#pragma once
// What both readers share of a construct: how the formula language writes its operands, the
// operands a reader has read, and the builder that makes the construct's nodes from them. A
// construct is one row of the command table (TTexCommand, tex_tables.h): its TeX name, its
// keyword, its operands and its builder. Internal to the translator.
#include "translator/expr_rules.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace mathpic::translator {

struct TTexCommand;

// What the formula language's reader reads as a list, and how it brackets it. The names are
// brought into the namespace: a mode is written ListChain, yet converts to no number.
enum class TListMode : std::uint8_t {
    ListPlain,
    ListChain,
    ListRound,
    ListArgument,
    ListBase,
    ListBars,
    ListSquare,
    ListBraces,
};
using enum TListMode;

// How the formula language reads one operand of a keyword: each is parted from the one before
// by a comma. The optional kinds are read only when a comma follows what came before; the
// first one absent ends the operands. The names are brought into the namespace.
enum class TOperandKind : std::uint8_t {
    okNone,
    okList,          // a list of the reader's Mode
    okCount,         // a whole number clamped to [Low, High] (strictly [StrictLow, High]); none
                     // reads as 0
    okOptionalList,  // a list of Mode, if written
    okOptionalCount, // a count as okCount, Default when not written
    okOptionalWhole, // a whole number that must be there after its comma, clamped as okCount
    okOptionalTwice, // a list of ListChain read twice (Chains and Again), if written
    okMore,          // ", list" as often as written, each joined to the operand before by a comma
    okLines,         // lists one after the other; strictly, no more than the product of the
                     // counts read before when Product
    okText,          // a text in quotation marks, or up to ")"
    okReal,          // a number that must be there
    okCode,          // a whole number naming a Unicode character
    okBrackets,      // two bracket characters: ( [ { | or 0 for none
};
using enum TOperandKind;

struct TOperand {
    TOperandKind Kind = okNone;
    TListMode Mode = ListPlain;
    int Low = 0, High = 0;
    int StrictLow = 0; // the low end of a strict reading, which refuses what Low clamps
    int Default = 0;
    bool Product = false;
};

inline constexpr int kMaxOperands = 4;

// Which operand NAME!(...) forces into round brackets; fgArgument: the function argument the
// builder makes shows its brackets. The names are brought into the namespace.
enum class TForcing : std::uint8_t { fgNone, fgFirst, fgSecond, fgArgument };
using enum TForcing;

// Whether the forcing puts the operand at place i (0-based) into round brackets.
constexpr bool ForcesOperand(TForcing forcing, int i) {
    switch (forcing) {
    case fgFirst:
        return i == 0;
    case fgSecond:
        return i == 1;
    case fgNone:
    case fgArgument:
        return false;
    }
    return false;
}

// A construct's keyword in the formula language: its name in upper case (empty for a construct
// the language does not write), its operands, its forcing and the shape of its result.
struct TKeywordForm {
    std::string_view Name = {};
    TOperand Operands[kMaxOperands] = {};
    TForcing Forcing = fgNone;
    TShape Shape = ShapePlain;
};

constexpr TKeywordForm Keyword(std::string_view name, std::initializer_list<TOperand> operands,
                               TForcing forcing = fgNone, TShape shape = ShapePlain) {
    TKeywordForm form;
    form.Name = name;
    int i = 0;
    for (const TOperand& op : operands)
        form.Operands[i++] = op;
    form.Forcing = forcing;
    form.Shape = shape;
    return form;
}

// Dots over a base are clamped to this many (a strict reading refuses more).
inline constexpr int kMaxDots = 100;

// The operands of the keywords of the constructs TeX writes as well.
inline constexpr TOperand kChainOperand{okList, ListChain}, kArgumentOperand{okList, ListArgument},
    kOptionalChain{okOptionalList, ListChain},
    kDotsOperand{okOptionalCount, ListPlain, 0, kMaxDots, 0, 1};

// The operands a reader has read for a construct, each at the place of its row's keyword form
// (a TeX reader fills the same places), ready for the construct's builder.
struct TOperands {
    const std::string* Name = nullptr; // the keyword as written
    bool Forced = false;               // opened with "!("
    // The operand covers its accent whole (a TeX group), rather than the accent going onto a
    // function's name or a subscript's base as the formula language places it.
    bool Whole = false;
    TChain Chains[kMaxOperands];
    TChain Again; // the second reading of an okOptionalTwice operand
    int Counts[kMaxOperands] = {};
    bool Present[kMaxOperands] = {};
    long double Real = 0;
    std::string Text;
    engine::TBracketKind Left = engine::TBracketKind::None, Right = engine::TBracketKind::None;
};

// A construct's builder: its nodes from the operands read, through the rules, so that both
// notations give the same tree.
using TMake = TChain (*)(const TExprRules& rules, const TTexCommand& row, TOperands& operands);

// The builders both readers call.
TChain MakeRoot(const TExprRules& rules, const TTexCommand& row, TOperands& o);
TChain MakeAccent(const TExprRules& rules, const TTexCommand& row, TOperands& o);
TChain MakeBigOperator(const TExprRules& rules, const TTexCommand& row, TOperands& o);
TChain MakeLimit(const TExprRules& rules, const TTexCommand& row, TOperands& o);

// The constructs only the formula language writes (constructs.cpp).
std::span<const TTexCommand> KeywordRows();

} // namespace mathpic::translator
