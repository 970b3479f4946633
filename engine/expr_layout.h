#pragma once
// Small helpers the node families share for their layout arithmetic. Internal to the engine.
#include "expr_node.h"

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

} // namespace mathpic::engine
