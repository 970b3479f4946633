#pragma once
// Small helpers the node families share for their layout arithmetic. Internal to the engine.
#include "expr_node.h"
#include "surface/math_table.h"

#include <algorithm>
#include <climits>

namespace mathpic::engine {

// Extents are held far below the int range: sums over many members and products of a cell
// size with a grid count are computed in 64 bits and saturate here.
inline constexpr long long kMaxExtent = 1000000;

inline int Saturate(long long v) {
    return int(std::clamp(v, -kMaxExtent, kMaxExtent));
}

// A coordinate or run computed in 64 bits, clamped to the int range.
inline int ClampToInt(long long v) {
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Metrics of a child that may be absent: an absent child measures as an empty one.
inline int WidthOf(TExprClass* n) {
    return n ? n->Width() : 0;
}
inline int HeightOf(TExprClass* n) {
    return n ? n->Height() : 0;
}

// TeX's sub_drop (rule 18a) in pixels: the subscript of a built-up base, or beside a big
// operator, starts at least this far below its bottom. TeX takes it from the script size's
// symbol font, 0.05 em of it in cmsy; the MATH table's SubscriptBaselineDropMin (0.2 em in
// Latin Modern Math) would set those subscripts 0.16 em lower than LaTeX does.
inline double TexSubscriptDrop(const surface::TMathTable& table, double em) {
    int percent = table.Constant(surface::TMathConstant::ScriptPercentScaleDown);
    if (percent <= 0 || percent > 100) percent = 70;
    return 0.05 * em * percent / 100;
}

} // namespace mathpic::engine
