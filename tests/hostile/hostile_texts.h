#pragma once
// Builders of long and deep texts for the hostile-input tables.
#include <cstddef>
#include <string>
#include <string_view>

namespace hostile {

inline constexpr std::size_t kDeep = 100'000;
inline constexpr std::size_t kMegabyte = std::size_t(1) << 20;

inline std::string Repeat(std::string_view piece, std::size_t n) {
    std::string s;
    s.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}

// piece repeated until the text holds at least a megabyte.
inline std::string Megabyte(std::string_view piece) {
    return Repeat(piece, kMegabyte / piece.size() + 1);
}

inline std::string Nested(std::string_view open, std::string_view inner, std::string_view close,
                          std::size_t depth = kDeep) {
    return Repeat(open, depth) + std::string(inner) + Repeat(close, depth);
}

} // namespace hostile
