/*
 * Checks the matrix arithmetic without a window: building a matrix from four numbers, reducing it,
 * squaring it and turning it into text. The worked examples take the whole path in order, from
 * Generate() through Reduce() to Check() and a second Reduce(). Other tests hold each step alone
 * against a closed form, hand-made products or edge values. Matrices are flat arrays of nine
 * numbers, row after row, so index 5 is the third entry of the second row.
 */
#include "mirrix/matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using mirrix::TMatrix;
using mirrix::TMirrix;

const TMatrix Identity{1, 0, 0, 0, 1, 0, 0, 0, 1};

struct TExampleCase {
    const char* Id;
    int t, b, c, d;
    int Modulus; // 0: no reduction
    const char* InvText;
    const char* CheckText;
};

// GoogleTest finds this by the type's namespace and prints the Id in place of the raw bytes of the
// struct, so it has to stay beside the type.
void PrintTo(const TExampleCase& c, std::ostream* os) {
    *os << c.Id;
}

class MirrixExamples : public testing::TestWithParam<TExampleCase> {};

// Generation, optional reduction, check and its reduction, as the two buttons do them.
TEST_P(MirrixExamples, MatrixAndCheckTexts) {
    const TExampleCase& c = GetParam();
    TMirrix m;
    ASSERT_TRUE(m.Generate(c.t, c.b, c.c, c.d));
    if (c.Modulus) {
        // Reduced before Check(), so the square is taken of the reduced matrix. For case0_mod5 the
        // second row 1 0 2 squares to 5 -4 0, and the second reduction makes it 0 -4 0, not the
        // identity's row.
        ASSERT_TRUE(mirrix::Reduce(m.InvMatrix, c.Modulus));
    }
    EXPECT_EQ(mirrix::MatrixText(m.InvMatrix), c.InvText);
    m.Check();
    if (c.Modulus) {
        ASSERT_TRUE(mirrix::Reduce(m.CheckMatrix, c.Modulus));
    }
    EXPECT_EQ(mirrix::MatrixText(m.CheckMatrix), c.CheckText);
}

constexpr const char* IdentityText = "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))";

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrixExamples,
    testing::Values(
        TExampleCase{"smallest", 0, 1, 1, 1, 0, "!(Matrix(3,3,1,0,0,1,0,-1,1,-1,0))", IdentityText},
        TExampleCase{"case0", 0, 2, 3, 1, 0, "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))", IdentityText},
        TExampleCase{"case0_mod5", 0, 2, 3, 1, 5, "!(Matrix(3,3,1,0,0,1,0,2,2,-2,0))",
                     "!(Matrix(3,3,1,0,0,0,-4,0,0,0,-4))"},
        TExampleCase{"case1", 1, 2, 3, 1, 0, "!(Matrix(3,3,-5,6,12,0,1,0,-2,2,5))", IdentityText},
        TExampleCase{"case2", 2, 2, 3, 1, 0, "!(Matrix(3,3,5,12,0,-2,-5,0,2,6,1))", IdentityText},
        TExampleCase{"modulus_one", 1, 200, 17, 9, 1, "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))",
                     "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))"}),
    [](const testing::TestParamInfo<TExampleCase>& info) { return std::string(info.param.Id); });

// Goes through all 3 * 255 * 20 * 20 = 306000 accepted draws. The closed form is a second source
// for the matrix, since squaring to the identity alone would also hold for many wrong ones.
TEST(Involution, EveryDrawSquaresToTheIdentityAndMatchesTheClosedForm) {
    std::int64_t largest = 0;
    for (int t = 0; t <= 2; ++t)
        for (int b = 1; b <= 255; ++b)
            for (int c = 1; c <= 20; ++c)
                for (int d = 1; d <= 20; ++d) {
                    auto m = mirrix::Involution(t, b, c, d);
                    ASSERT_TRUE(m);
                    TMatrix sq;
                    mirrix::MatMul(*m, *m, sq);
                    ASSERT_EQ(sq, Identity) << t << " " << b << " " << c << " " << d;
                    const std::int64_t N = std::int64_t{b} * c * d;
                    // Case 1 is case 0 with its first two rows and its first two columns swapped.
                    // Case 2 is case 0 with the first and third swapped in the same way and then
                    // transposed. In case 0 the lower right block has trace 0 and determinant
                    // -(N-1)^2 + N*(N-2) = -1, so it squares to the identity.
                    const TMatrix expected[3] = {
                        {1, 0, 0, b * c, 1 - N, c * (N - 2), b, -b * d, N - 1},
                        {1 - N, b * c, c * (N - 2), 0, 1, 0, -b * d, b, N - 1},
                        {N - 1, c * (N - 2), 0, -b * d, 1 - N, 0, b, b * c, 1}};
                    ASSERT_EQ(*m, expected[t]) << t << " " << b << " " << c << " " << d;
                    for (std::int64_t e : *m)
                        largest = std::max(largest, std::abs(e));
                }
    // Reached at b = 255, c = d = 20, where N = 102000 and c*(N-2) = 20 * 101998.
    EXPECT_EQ(largest, 2039960);
}

TEST(Involution, LargestEntryAtTheTopOfTheRanges) {
    auto m = mirrix::Involution(0, 255, 20, 20);
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)[5], 2039960);
}

TEST(Involution, RefusesArgumentsOutsideTheirRanges) {
    // Each set of arguments has one number just outside its range and the others inside, so every
    // bound is tried by itself.
    for (auto [t, b, c, d] :
         {std::array{3, 1, 1, 1}, std::array{-1, 1, 1, 1}, std::array{0, 0, 1, 1},
          std::array{0, 256, 1, 1}, std::array{0, 1, 0, 1}, std::array{0, 1, 21, 1},
          std::array{0, 1, 1, 0}, std::array{0, 1, 1, 21}})
        EXPECT_FALSE(mirrix::Involution(t, b, c, d)) << t << " " << b << " " << c << " " << d;
    TMirrix m;
    // A mark that a refused Generate() must leave, as the old matrix has to survive bad arguments.
    m.InvMatrix[0] = 7;
    EXPECT_FALSE(m.Generate(0, 0, 1, 1));
    EXPECT_EQ(m.InvMatrix[0], 7);
}

// The remainder is that of C++'s %, which cuts the quotient towards zero: -7 gives -2 and not 3,
// and -12 gives -2.
TEST(Reduce, RemainderKeepsTheSignOfTheEntry) {
    TMatrix m{-7, 7, 0, -5, 5, 12, -12, 4, -1};
    ASSERT_TRUE(mirrix::Reduce(m, 5));
    EXPECT_EQ(m, (TMatrix{-2, 2, 0, 0, 0, 2, -2, 4, -1}));
}

TEST(Reduce, ZeroModulusLeavesTheMatrix) {
    TMatrix m{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(mirrix::Reduce(m, 0));
    EXPECT_EQ(m, (TMatrix{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // INT64_MIN % -1 is undefined in C++, because the quotient does not fit in 64 bits. Reduce has
    // to give the remainder 0 without computing it that way.
    TMatrix extreme{INT64_MIN, 3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(mirrix::Reduce(extreme, -1));
    EXPECT_EQ(extreme[0], 0);
}

// The product has to be kept aside until both operands are read. Writing straight into the left
// one would put 4 over its first entry, and the third entry of the row would then come out as 4*1
// + 2*0 + 0*1 = 4 instead of 1.
TEST(MatMul, ResultMayAliasAnOperand) {
    TMatrix a{1, 2, 0, 0, 1, 3, 4, 0, 1};
    const TMatrix b{2, 0, 1, 1, 1, 0, 0, 5, 1};
    TMatrix expected;
    mirrix::MatMul(a, b, expected);
    EXPECT_EQ(expected, (TMatrix{4, 2, 1, 1, 16, 3, 8, 5, 5}));
    TMatrix left = a;
    mirrix::MatMul(left, b, left);
    EXPECT_EQ(left, expected);
    TMatrix right = b;
    mirrix::MatMul(a, right, right);
    EXPECT_EQ(right, expected);
    // sq is a separate target, so it gives the reference for the call in which both operands and
    // the result are one matrix.
    TMatrix sq = a, both = a;
    mirrix::MatMul(a, a, sq);
    mirrix::MatMul(both, both, both);
    EXPECT_EQ(both, sq);
}

// A new TMirrix holds zeros, so Check() is defined before any draw, and the window can show such a
// matrix.
TEST(Mirrix, CheckBeforeAnyGenerationSquaresTheZeroMatrix) {
    TMirrix m;
    m.Check();
    EXPECT_EQ(mirrix::MatrixText(m.InvMatrix), "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))");
    EXPECT_EQ(mirrix::MatrixText(m.CheckMatrix), "!(Matrix(3,3,0,0,0,0,0,0,0,0,0))");
}

// Two generators with one seed have to agree draw by draw. A single matrix that differs from the
// first proves that the state moves on between draws.
TEST(Mirrix, SeededDrawsRepeatAndAreInvolutions) {
    TMirrix a, b;
    a.SetSeed(12345);
    b.SetSeed(12345);
    bool differs = false;
    TMatrix first{};
    for (int i = 0; i < 50; ++i) {
        a.Generate();
        b.Generate();
        ASSERT_EQ(a.InvMatrix, b.InvMatrix);
        a.Check();
        ASSERT_EQ(a.CheckMatrix, Identity);
        if (i == 0)
            first = a.InvMatrix;
        else if (a.InvMatrix != first)
            differs = true;
    }
    EXPECT_TRUE(differs) << "a seeded generator keeps going, it is not reseeded per draw";
}

// No seed is set, so the draw cannot be foretold and only its property is checked.
TEST(Mirrix, ClockSeededDrawIsAnInvolution) {
    TMirrix m;
    m.Generate();
    m.Check();
    EXPECT_EQ(m.CheckMatrix, Identity);
}

// An empty Value means that the text is refused.
struct TModulusCase {
    const char* Text;
    std::optional<std::int32_t> Value;
};

// Only the form and the 32-bit range count here: leading zeros and one sign pass, and so does a
// negative number. Spaces, a second sign, a fraction, hexadecimal and 2147483648, one above the
// largest, do not.
TEST(ParseModulus, AcceptsExactlyTheInt32Texts) {
    const TModulusCase cases[] = {
        {"5", 5},
        {"1", 1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"+12", 12},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const TModulusCase& c : cases)
        EXPECT_EQ(mirrix::ParseModulus(c.Text), c.Value) << c.Text;
}

} // namespace
