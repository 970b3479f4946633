// The builders both readers share, and the constructs only the formula language writes: their
// keywords, their operands and their builders.
#include "translator/constructs.h"

#include "engine/engine.h"
#include "translator/expr_parser.h"
#include "translator/tex_tables.h"

#include <algorithm>
#include <limits>

namespace mathpic::translator {

using namespace engine;

// With one operand Chains[1] stays empty, so its null Head marks a plain root: Chains[0] is then
// the radicand and Root gets an empty index. For ROOT(3,x) Chains[0] holds 3 and Chains[1] holds
// x.
TChain MakeRoot(const TExprRules& rules, const TTexCommand&, TOperands& o) {
    // ROOT(n,x) and \sqrt[n]{x}: the index comes first.
    bool indexed = o.Chains[1].Head != nullptr;
    // Bound by reference and moved only in the call below, so the index can be taken out of
    // Chains[0] first without touching the radicand.
    TChain& x = indexed ? o.Chains[1] : o.Chains[0];
    TChain n = indexed ? std::move(o.Chains[0]) : TChain();
    return rules.Root(std::move(x), std::move(n));
}

TChain MakeAccent(const TExprRules& rules, const TTexCommand& row, TOperands& o) {
    // The number of dots is the operand at place 1, which is why it is in Counts[1]. It has
    // meaning for ckDots alone; every other accent is built with 0.
    int dots = row.Accent == ckDots ? o.Counts[1] : 0;
    TChain& x = o.Chains[0];
    if (o.Whole) return rules.Node<TExprCap>(std::move(x), row.Accent, dots);
    return rules.AddAccent(std::move(x), row.Accent, dots);
}

// Takes the operand and two limits from three places in a row. INTM's count holds place 0 and
// moves them to 1, 2 and 3, the last place kMaxOperands allows; for the other rows they stand at
// 0, 1 and 2.
TChain MakeBigOperator(const TExprRules& rules, const TTexCommand& row, TOperands& o) {
    // INTM counts its signs before its operand; every other row's signs are its own.
    bool counted = row.Keyword.Operands[0].Kind == okCount;
    int first = counted ? 1 : 0;
    // The reader puts no useful low bound on this count, so it is cut here: INTM(-7,x) is built
    // with -1 signs, the same as INTM(-1,x), while 0 and 3 pass unchanged.
    int signs = counted ? std::max(o.Counts[0], -1) : row.Signs;
    return rules.BigOperator(row.Operator, std::move(o.Chains[first]),
                             std::move(o.Chains[first + 1]), std::move(o.Chains[first + 2]), signs);
}

TChain MakeLimit(const TExprRules& rules, const TTexCommand&, TOperands& o) {
    return rules.Limit(std::move(o.Chains[0]), std::move(o.Chains[1]));
}

namespace {

using TR = const TExprRules&;
using TRow = const TTexCommand&;

TChain MakeSquare(TR rules, TRow, TOperands& o) {
    return rules.AddSuperscript(std::move(o.Chains[0]), TExprRules::Atom<TExprNumber>(2.0L, false));
}

// The base becomes the subscript of the function's name, and that indexed name is then the
// function applied to y. Name is dereferenced, so the reader must have set it before calling this
// builder.
TChain MakeLog(TR rules, TRow, TOperands& o) {
    TChain& base = o.Chains[0];
    TChain& y = o.Chains[1];
    TChain function =
        rules.Node<TExprIndex>(TExprRules::Atom<TExprFuncName>(*o.Name), std::move(base), nullptr);
    return rules.Node<TExprCommonFunc>(std::move(function), std::move(y));
}

// Adds nothing of its own: what ABS draws around its operand comes from the ListBars mode the
// operand is read in.
TChain MakeOperand(TR, TRow, TOperands& o) {
    return std::move(o.Chains[0]);
}

TChain MakePower(TR rules, TRow, TOperands& o) {
    return rules.AddSuperscript(std::move(o.Chains[0]), std::move(o.Chains[1]));
}

TChain MakeIndex(TR rules, TRow, TOperands& o) {
    return rules.AddSubscript(std::move(o.Chains[0]), std::move(o.Chains[1]));
}

// The lists after the second operand are joined to it while reading, so FUNC(f,x,y,z) arrives with
// f in Chains[0] and all the arguments, commas included, in Chains[1].
TChain MakeFunc(TR rules, TRow row, TOperands& o) {
    TChain& f = o.Chains[0];
    TChain& args = o.Chains[1];
    TChain argument = rules.Node<TExprArgument>(std::move(args));
    // ForcesOperand answers false for fgArgument, so the reader brackets no operand for it and the
    // brackets are switched on here. The cast holds because the chain's head is the TExprArgument
    // just made.
    if (o.Forced && row.Keyword.Forcing == fgArgument)
        static_cast<TExprArgument&>(*argument.Head).ForceBrackets();
    return rules.Node<TExprCommonFunc>(std::move(f), std::move(argument));
}

TChain MakeSpace(TR, TRow, TOperands& o) {
    return TExprRules::Atom<TExprSpace>(o.Counts[0]);
}

// How a derivative keyword is drawn: a differential (a space, d and the variable) or a ratio,
// and where its order n goes.
enum class TDerivativeForm : std::uint8_t {
    Differential,      // DIFF(x,n): d xⁿ
    DifferentialOrder, // DIFFN(x,n): dⁿ x
    Ratio,             // DIFFR(x,n): dⁿ over d xⁿ
    RatioOf,           // DIFFRF(f,x,n): dⁿf over d xⁿ
};

// The sign a derivative is written with: d, or ∂ (the keywords PDIFF…).
enum class TDifferentialSign : std::uint8_t { Straight, Partial };

// Each call makes a new node, since a chain gives up its nodes when moved; a ratio needs one sign
// above and another below.
TChain DSign(TDifferentialSign sign) {
    switch (sign) {
    case TDifferentialSign::Partial:
        return TExprRules::Atom<TExprExtSymbol>(syPartial);
    case TDifferentialSign::Straight:
        break;
    }
    return TExprRules::Atom<TExprVar>("d");
}

// The form and the sign are template parameters so that each instance has the plain signature of
// TMake and can stand in the keyword table. The operands are moved out first and each is then used
// once.
template <TDerivativeForm form, TDifferentialSign sign = TDifferentialSign::Straight>
TChain MakeDerivative(TR rules, TRow, TOperands& o) {
    using enum TDerivativeForm;
    // The middle argument is the subscript, left empty here; MakeLog fills that one and leaves the
    // last empty.
    auto power = [&rules](TChain base, TChain n) {
        return rules.Node<TExprIndex>(std::move(base), nullptr, std::move(n));
    };
    // Wraps both parts in one node, so that the ratio gets a single item above or below its line.
    auto group = [&rules](TChain a, TChain b) {
        a.Append(std::move(b));
        return rules.Node<TExprChain>(std::move(a));
    };
    constexpr bool ofFunction = form == RatioOf;
    // The variable always stands just before the order: DIFFR(x,n) has x at 0 and n at 1,
    // DIFFRF(f,x,n) has x at 1 and n at 2.
    constexpr int order = ofFunction ? 2 : 1; // the place of the order among the operands
    TChain f = ofFunction ? std::move(o.Chains[0]) : TChain();
    TChain x = std::move(o.Chains[order - 1]);
    TChain n = std::move(o.Chains[order]);
    bool ordered = o.Present[order];
    TChain result;
    switch (form) {
    case Differential:
        result = TExprRules::Atom<TExprSpace>(4);
        result.Append(DSign(sign));
        // Only one branch is evaluated, so x is moved once. The result is a run of sibling nodes,
        // not a group.
        result.Append(ordered ? power(std::move(x), std::move(n)) : std::move(x));
        break;
    case DifferentialOrder:
        result = TExprRules::Atom<TExprSpace>(4);
        result.Append(ordered ? power(DSign(sign), std::move(n)) : DSign(sign));
        result.Append(std::move(x));
        break;
    case Ratio:
    case RatioOf: {
        // The order stands twice, over both d's: its text was read twice.
        TChain top, bottom;
        // Moving n into the numerator leaves nothing for the denominator, which therefore takes
        // Again.
        if (ordered) {
            top = power(DSign(sign), std::move(n));
            bottom = group(DSign(sign), power(std::move(x), std::move(o.Again)));
        } else {
            top = DSign(sign);
            bottom = group(DSign(sign), std::move(x));
        }
        // The function is joined after the order has been put on d, so DIFFRF(f,x,2) gives d²f
        // above and d x² below, not a power of f.
        if (ofFunction) top = group(std::move(top), std::move(f));
        result = rules.Node<TExprRatio>(std::move(top), std::move(bottom));
        break;
    }
    }
    return result;
}

TChain MakeString(TR, TRow, TOperands& o) {
    return TExprRules::Atom<TExprSimple>(std::move(o.Text));
}

// The count is read as kDotsOperand: 0 to kMaxDots, and one stroke when STROKES(x) gives no
// number.
TChain MakeStrokes(TR rules, TRow, TOperands& o) {
    return rules.AddSuperscript(std::move(o.Chains[0]),
                                TExprRules::Atom<TExprStrokes>(o.Counts[1]));
}

TChain MakeFactorial(TR, TRow, TOperands& o) {
    TChain x = std::move(o.Chains[0]);
    x.Append(std::make_unique<TExprSimple>("!"));
    return x;
}

TChain MakeAtValue(TR rules, TRow, TOperands& o) {
    return rules.AtValue(std::move(o.Chains[0]), std::move(o.Chains[1]));
}

template <TStandAlign Align> TChain MakeStand(TR rules, TRow, TOperands& o) {
    TChain& lines = o.Chains[0];
    return rules.Node<TExprStand>(std::move(lines), std::uint8_t(Align));
}

// The two sizes take places 0 and 1, so the cells are in Chains[2], as one flat run of lists that
// the node divides by the two counts.
TChain MakeMatrix(TR rules, TRow, TOperands& o) {
    TChain& cells = o.Chains[2];
    return rules.Node<TExprMatrix>(std::move(cells), o.Counts[0], o.Counts[1]);
}

TChain MakeCase(TR rules, TRow, TOperands& o) {
    TChain& pairs = o.Chains[0];
    return rules.Node<TExprCase>(std::move(pairs));
}

TChain MakeComma(TR, TRow, TOperands& o) {
    TChain comma = TExprRules::Atom<TExprComma>();
    comma.Append(std::make_unique<TExprSpace>(o.Counts[0]));
    return comma;
}

// Place 0 is the pair of bracket characters, which fills Left and Right and no chain; the content
// is therefore in Chains[1].
TChain MakeBrackets(TR rules, TRow, TOperands& o) {
    TChain& x = o.Chains[1];
    return rules.Node<TExprBracketed>(std::move(x), o.Left, o.Right);
}

TChain MakeSystem(TR rules, TRow, TOperands& o) {
    TChain& lines = o.Chains[0];
    TChain stand = rules.Node<TExprStand>(std::move(lines), saLeft);
    return rules.Node<TExprBracketed>(std::move(stand), TBracketKind::Brace, TBracketKind::None);
}

// The number itself takes place 0 and is in Real, so the counts begin at 1, in the order of the
// row's operands: Precision, Digits, MinExp.
TChain MakeNum(TR, TRow, TOperands& o) {
    return TExprRules::Atom<TExprExpNumber>(o.Real, o.Counts[1], o.Counts[2], o.Counts[3]);
}

TChain MakeSymbol(TR, TRow, TOperands& o) {
    return TExprRules::Atom<TExprExtSymbol>(char32_t(o.Counts[0]));
}

TChain MakeAngle(TR, TRow, TOperands& o) {
    TChain c = TExprRules::Atom<TExprSign>(scAngle);
    c.Append(std::make_unique<TExprSimple>(std::move(o.Text)));
    return c;
}

// Fields not set here keep the defaults of TTexCommand. As the table is constexpr, a row with more
// than kMaxOperands operands fails to compile instead of writing past the array.
constexpr TTexCommand Kw(std::string_view keyword, TMake make, std::initializer_list<TOperand> ops,
                         TForcing forcing = fgNone, TShape shape = ShapePlain) {
    TTexCommand row;
    row.Keyword = Keyword(keyword, ops, forcing, shape);
    row.Make = make;
    return row;
}
// Place 0 is the count of signs, so fgSecond is what brackets the integrand: INTM!(2,x) forces x.
constexpr TTexCommand Integrals(std::string_view keyword, std::initializer_list<TOperand> ops) {
    TTexCommand row = Kw(keyword, MakeBigOperator, ops, fgSecond);
    row.Operator = TBigOperator::Integral;
    return row;
}

// Ranges the counts written in a formula are clamped to (a strict reading refuses a count
// beyond them): beyond them no picture is sensible, and the metrics computed from them must
// stay far inside 32 bits.
constexpr int kMaxSpace = 1000;
constexpr int kMaxSigns = 100;
// Holds for each side of a matrix, so the product of both is at most 1,000,000 and fits an int.
constexpr int kMaxCells = 1000;
constexpr int kMinPrecision = 2; // fewer significant digits are drawn as two
constexpr int kMaxPrecision = 18;
constexpr int kMaxMinExp = 1000;

constexpr TOperand List(TListMode mode) {
    return {okList, mode};
}
constexpr TOperand Optional(TListMode mode) {
    return {okOptionalList, mode};
}
constexpr TOperand L0 = List(ListPlain), L1 = kChainOperand, L3 = kArgumentOperand,
                   L4 = List(ListBase), L5 = List(ListBars);
// A matrix of no cells draws nothing: strictly, each side holds one cell at least. INTM draws
// ∫∫…∫ for every count of 0 and below. A lenient reading keeps a precision of 1, which the
// number draws as 2.
constexpr int kNoLow = std::numeric_limits<int>::min();
// The numbers are Low, High, StrictLow, Default. For Cells a lenient reading turns -5 into 0, and
// a strict one refuses anything below 1. The final true of CellLines is Product: after MATRIX(2,3)
// a strict reading takes no more than 6 cells. The low end of Signs is left open because
// MakeBigOperator does that cut.
constexpr TOperand Space{okCount, ListPlain, -kMaxSpace, kMaxSpace, -kMaxSpace},
    Cells{okCount, ListPlain, 0, kMaxCells, 1},
    Signs{okCount, ListPlain, kNoLow, kMaxSigns, kNoLow},
    Dots = kDotsOperand, Lines{okLines}, CellLines{okLines, ListPlain, 0, 0, 0, 0, true},
    Text{okText}, Twice{okOptionalTwice, ListChain},
    Precision{okOptionalWhole, ListPlain, 1, kMaxPrecision, kMinPrecision, 4},
    Digits{okOptionalWhole, ListPlain, 0, kMaxPrecision, 0, 4},
    MinExp{okOptionalWhole, ListPlain, -kMaxMinExp, kMaxMinExp, -kMaxMinExp, 2};

using D = TDerivativeForm;
constexpr TDifferentialSign P = TDifferentialSign::Partial;

// clang-format off
constexpr TTexCommand kKeywords[] = {
    Kw("SQR",      MakeSquare,    {L4},                 fgNone,     ShapeCompound),
    Kw("LOG",      MakeLog,       {L1, L3},             fgSecond),
    Kw("ABS",      MakeOperand,   {L5}),
    Kw("POW",      MakePower,     {L4, L1},             fgNone,     ShapeCompound),
    Kw("IND",      MakeIndex,     {L4, L1}),
    Kw("FUNC",     MakeFunc,      {L1, L0, {okMore, ListPlain}}, fgArgument),
    Kw("SPACE",    MakeSpace,     {Space}),
    Kw("DIFF",     MakeDerivative<D::Differential>,         {L4, Optional(ListChain)}),
    Kw("PDIFF",    MakeDerivative<D::Differential, P>,      {L4, Optional(ListChain)}),
    Kw("DIFFN",    MakeDerivative<D::DifferentialOrder>,    {L4, Optional(ListBase)}),
    Kw("PDIFFN",   MakeDerivative<D::DifferentialOrder, P>, {L4, Optional(ListBase)}),
    Kw("DIFFR",    MakeDerivative<D::Ratio>,                {L4, Twice}),
    Kw("PDIFFR",   MakeDerivative<D::Ratio, P>,             {L4, Twice}),
    Kw("DIFFRF",   MakeDerivative<D::RatioOf>,              {L4, L4, Twice}),
    Kw("PDIFFRF",  MakeDerivative<D::RatioOf, P>,           {L4, L4, Twice}),
    Kw("STRING",   MakeString,    {Text}),
    Kw("STROKES",  MakeStrokes,   {L4, Dots},           fgNone,     ShapeCompound),
    Kw("FACT",     MakeFactorial, {L4},                 fgNone,     ShapeCompound),
    Kw("AT",       MakeAtValue,   {L3, L1}),
    Kw("STANDL",   MakeStand<saLeft>,   {Lines}),
    Kw("STANDC",   MakeStand<saCentre>, {Lines}),
    Kw("STANDR",   MakeStand<saRight>,  {Lines}),
    Kw("MATRIX",   MakeMatrix,    {Cells, Cells, CellLines}),
    Integrals("INTM", {Signs, L3, kOptionalChain, kOptionalChain}),
    Kw("CASE",     MakeCase,      {Lines}),
    Kw("COMMA",    MakeComma,     {Space}),
    Kw("BRACKETS", MakeBrackets,  {{okBrackets}, L1}),
    Kw("SYSTEM",   MakeSystem,    {Lines}),
    Kw("NUM",      MakeNum,       {{okReal}, Precision, Digits, MinExp}),
    Kw("SYMBOL",   MakeSymbol,    {{okCode}}),
    Kw("ANGLE",    MakeAngle,     {Text}),
};
// clang-format on

} // namespace

// The span views a constant table of static storage, so it stays valid for the whole run and
// callers may keep pointers to its rows.
std::span<const TTexCommand> KeywordRows() {
    return kKeywords;
}

} // namespace mathpic::translator
