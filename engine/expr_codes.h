#pragma once
// Codes shared by the node classes and the translator that builds them: the multiplication
// flags a node answers from CalcMultFlags and the codes a TExprSign draws.
#include <cstdint>

#pragma GCC visibility push(default)
namespace mathpic::engine {

// Multiplication flags: how a node may be joined to neighbouring factors of a product. The
// translator juxtaposes, reorders or separates factors by the first two bits.
enum TMultFlag : int {
    // A preceding factor may stand directly before the node, with no sign between.
    mfJoinsLeft = 1,
    // A following factor may stand directly after the node, with no sign between.
    mfJoinsRight = 2,
    // The node begins with a sign: a negative number, plus-minus, minus-plus or minus. Chains
    // carry it from their first member; nothing tests it.
    mfSigned = 4,
    // Round brackets are shown on both sides, and only with mfBracketed: a numerator or a
    // denominator answering both loses them, the bar grouping it already. Forced round brackets
    // (TExprRound, "!(") answer mfBracketed alone and keep theirs.
    mfRoundBracketed = 8,
    // Visible brackets of any shape are shown on both sides. A function whose argument shows
    // them may have a factor juxtaposed after it (sin(a+b)*c is set "sin(a+b)c"); one whose
    // argument goes without brackets may not, so sin(x)*y is set "y sin x". A big operator
    // takes its sign's size from a big operator in its operand only when the operand shows none.
    mfBracketed = 16,
};

// A node that any factor may stand beside: the answer of every class that does not say more.
inline constexpr int mfJoinsBoth = mfJoinsLeft | mfJoinsRight;

// Codes of TExprSign. 1 to 7 and 10 to 12 are private: the engine builds them from glyphs and
// filled shapes. Every other code is the UTF-16 character drawn as its glyph; those named
// here are the ones the translator writes or the engine treats specially.
enum TSignCode : char16_t {
    scMuchLess = 1,
    scMuchGreater = 2,
    scLessSimilar = 3,    // "<" over a tilde
    scGreaterSimilar = 4, // ">" over a tilde
    scPlusMinus = 5,
    scMinusPlus = 6,
    scAsympEqual = 7, // a tilde over a bar
    scParallel = 10,
    scPerpendicular = 11,
    scAngle = 12,

    scPlus = 43,
    scSlash = 47,
    scLess = 60,
    scEqual = 61,
    scGreater = 62,
    scTilde = 126,
    scMiddleDot = 183,
    scCross = 215,
    scDivision = 247,
    scArrow = 8594,
    scMinus = 8722,
    scAlmostEqual = 8776,
    scNotEqual = 8800,
    scIdentical = 8801,
    scLessEqual = 8804,
    scGreaterEqual = 8805,
};

// Codes of TExprExtSymbol that the translator writes and the engine treats specially.
enum TSymbolCode : char16_t {
    syPartial = 8706,  // the partial-derivative sign; a superscript keeps clear of its bowl
    syEllipsis = 8230, // no ink an accent must clear
    syInfinity = 8734,
};

} // namespace mathpic::engine
#pragma GCC visibility pop
