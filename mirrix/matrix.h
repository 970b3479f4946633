#pragma once
// Random 3 x 3 involutory integer matrices, their square, the reduction modulo n and the
// matrix formula text. No Qt here: the window reads and writes these fields.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace mirrix {

// Entries row by row.
using TMatrix = std::array<std::int64_t, 9>;

// C := A * B; any of the three may be the same matrix.
void MatMul(const TMatrix& A, const TMatrix& B, TMatrix& C);

// The involutory matrix of case t (0..2) for b (1..255), c (1..20) and d (1..20); nothing when
// an argument is outside its range.
std::optional<TMatrix> Involution(int t, int b, int c, int d);

// Replaces every entry by its remainder modulo n, truncated toward zero (the sign of the
// entry). Leaves the matrix alone and returns false for n = 0.
bool Reduce(TMatrix& m, std::int32_t n);

// "!(Matrix(3,3,e1,...,e9))".
std::string MatrixText(const TMatrix& m);

// The modulus text as a signed 32-bit integer: an optional sign and decimal digits, nothing
// else; nothing when the text is not such a number or does not fit.
std::optional<std::int32_t> ParseModulus(std::string_view text);

struct TMirrix {
    TMatrix InvMatrix{};
    TMatrix CheckMatrix{};

    // Draws t, b, c and d and stores their matrix in InvMatrix. The generator is seeded from
    // the clock before every draw unless a seed was set.
    void Generate();
    // Stores the matrix of the given draw; false (and InvMatrix unchanged) when out of range.
    bool Generate(int t, int b, int c, int d);
    // Fixes the sequence of later draws, for tests and the command line.
    void SetSeed(std::uint64_t seed);
    // CheckMatrix := InvMatrix * InvMatrix.
    void Check();

  private:
    std::mt19937_64 Random;
    bool Seeded = false;
};

} // namespace mirrix
