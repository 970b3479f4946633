#include "mirrix/matrix.h"

#include <charconv>
#include <chrono>

namespace mirrix {

namespace {

// Roles of the entries in the fill order shared by the three cases, as row-major indices:
// u := 1, x := b, y := x*c, z := y*d - 1, w := (-x)*(u + z) div y, v := -z,
// q := (u + v)*(u + z) div w, and two zeros. Later entries use earlier ones, so the order holds.
struct TFillOrder {
    int u, x, y, z, w, v, q, zero1, zero2;
};

constexpr int At(int row, int col) {
    return (row - 1) * 3 + (col - 1);
}

constexpr std::array<TFillOrder, 3> FillOrders{{
    {At(1, 1), At(3, 1), At(2, 1), At(3, 3), At(3, 2), At(2, 2), At(2, 3), At(1, 2), At(1, 3)},
    {At(2, 2), At(3, 2), At(1, 2), At(3, 3), At(3, 1), At(1, 1), At(1, 3), At(2, 1), At(2, 3)},
    {At(3, 3), At(3, 1), At(3, 2), At(1, 1), At(2, 1), At(2, 2), At(1, 2), At(1, 3), At(2, 3)},
}};

} // namespace

void MatMul(const TMatrix& A, const TMatrix& B, TMatrix& C) {
    const TMatrix a = A, b = B;
    // Unsigned arithmetic wraps instead of overflowing; generated matrices stay far inside the
    // range, so their products are exact.
    std::array<std::uint64_t, 9> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i * 3 + j] += static_cast<std::uint64_t>(a[i * 3 + k]) *
                                static_cast<std::uint64_t>(b[k * 3 + j]);
    for (int i = 0; i < 9; ++i)
        C[i] = static_cast<std::int64_t>(c[i]);
}

std::optional<TMatrix> Involution(int t, int b, int c, int d) {
    if (t < 0 || t > 2 || b < 1 || b > 255 || c < 1 || c > 20 || d < 1 || d > 20)
        return std::nullopt;
    const TFillOrder& f = FillOrders[static_cast<std::size_t>(t)];
    TMatrix m{};
    m[f.u] = 1;
    m[f.x] = b;
    m[f.y] = m[f.x] * c;
    m[f.z] = m[f.y] * d - 1;
    m[f.w] = (-m[f.x]) * (m[f.u] + m[f.z]) / m[f.y];
    m[f.v] = -m[f.z];
    m[f.q] = (m[f.u] + m[f.v]) * (m[f.u] + m[f.z]) / m[f.w];
    m[f.zero1] = 0;
    m[f.zero2] = 0;
    return m;
}

bool Reduce(TMatrix& m, std::int32_t n) {
    if (n == 0) return false;
    // % truncates toward zero; a divisor of -1 would overflow for the smallest entry.
    for (std::int64_t& e : m)
        e = (n == 1 || n == -1) ? 0 : e % n;
    return true;
}

std::string MatrixText(const TMatrix& m) {
    std::string text = "!(Matrix(3,3";
    for (std::int64_t e : m)
        text += "," + std::to_string(e);
    return text + "))";
}

std::optional<std::int32_t> ParseModulus(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a leading "-" itself, but neither "+" nor blanks.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

void TMirrix::SetSeed(std::uint64_t seed) {
    Random.seed(seed);
    Seeded = true;
}

void TMirrix::Generate() {
    if (!Seeded)
        Random.seed(static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    // Drawn in this order: the case, then b, c and d.
    int t = std::uniform_int_distribution<int>(0, 2)(Random);
    int b = std::uniform_int_distribution<int>(1, 255)(Random);
    int c = std::uniform_int_distribution<int>(1, 20)(Random);
    int d = std::uniform_int_distribution<int>(1, 20)(Random);
    Generate(t, b, c, d);
}

bool TMirrix::Generate(int t, int b, int c, int d) {
    std::optional<TMatrix> m = Involution(t, b, c, d);
    if (!m) return false;
    InvMatrix = *m;
    return true;
}

void TMirrix::Check() {
    MatMul(InvMatrix, InvMatrix, CheckMatrix);
}

} // namespace mirrix
