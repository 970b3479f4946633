/*
 * Checks the partial fraction decomposition of K·∏(tau·p+1) / (p·∏(T·p+1)). A helper fills a
 * TDecomposition from a gain and two lists of time constants, Decompose() works on that object in
 * place, and the tests then read its coefficients, poles, powers and text. Beside comparing text,
 * the tests evaluate the sum of the fractions at sample points and compare it with the product
 * form. Failing input must throw EDecompose, and the table of failures also checks that no earlier
 * result survives.
 */
#include "fractor/decompose.h"
#include "support/locale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <locale>
#include <string>
#include <vector>

namespace {

using fractor::TDecomposition;

// The constants are stored from index 1, since slot 0 of the result arrays belongs to the pole at
// p = 0. Nothing here checks the list lengths, so both lists must fit the arrays.
TDecomposition Make(double K, const std::vector<double>& T, const std::vector<double>& tau) {
    TDecomposition d;
    d.Gain = K;
    d.DenOrder = static_cast<int>(T.size());
    d.NumOrder = static_cast<int>(tau.size());
    for (std::size_t i = 0; i < T.size(); ++i)
        d.DenConst[i + 1] = T[i];
    for (std::size_t k = 0; k < tau.size(); ++k)
        d.NumConst[k + 1] = tau[k];
    return d;
}

// Evaluates the product form straight from the input constants, using nothing that Decompose()
// computed, so it can serve as the reference. p must not be 0 or any -1/T.
double W(const TDecomposition& d, double p) {
    double num = d.Gain, den = p;
    for (int k = 1; k <= d.NumOrder; ++k)
        num *= d.NumConst[k] * p + 1;
    for (int i = 1; i <= d.DenOrder; ++i)
        den *= d.DenConst[i] * p + 1;
    return num / den;
}

// The polynomial part plus every fraction, evaluated at p.
double Recombined(const TDecomposition& d, double p) {
    double sum = 0;
    // A PolyDegree of -1 means there is no polynomial part, and the loop does not run.
    for (int k = d.PolyDegree; k >= 0; --k)
        sum += d.PolyCoef[k] * std::pow(p, k);
    // Starts at 0 to include the K/p term. A repeated pole takes several slots that differ in
    // Power.
    for (int i = 0; i <= d.DenOrder; ++i)
        sum += d.Coef[i] / std::pow(p - d.Pole[i], d.Power[i]);
    return sum;
}

void ExpectRecombines(const TDecomposition& d) {
    // The points avoid 0 and every pole in the tables below, such as -1, -2, -0.5 and -4; a new
    // case must not put a pole on one of them.
    for (double p : {0.3, 1.7, -0.27, 3.1, -5.3, 12.5}) {
        double w = W(d, p);
        // The tolerance is absolute while |W| is below 1 and relative above that.
        EXPECT_NEAR(Recombined(d, p), w, 1e-9 * std::max(1.0, std::fabs(w))) << "at p = " << p;
    }
}

// Id becomes part of the test's name, so it must be unique within its table and hold only letters,
// digits and underscores.
struct TTextCase {
    const char* Id;
    double K;
    std::vector<double> T, tau;
    const char* Text;
};

// GoogleTest finds this by argument-dependent lookup and shows the Id for a parameter instead of
// its raw bytes.
void PrintTo(const TTextCase& c, std::ostream* os) {
    *os << c.Id;
}

class DecomposeText : public testing::TestWithParam<TTextCase> {};

TEST_P(DecomposeText, WritesTheFractions) {
    const TTextCase& c = GetParam();
    TDecomposition d = Make(c.K, c.T, c.tau);
    d.Decompose();
    EXPECT_EQ(d.ResultText(), c.Text);
    ExpectRecombines(d);
}

// A polynomial part appears once there are more tau than T, with degree count(tau) - count(T) - 1:
// three tau over one T give 1*p+2. For "double_pole", (3p+1)/p at p = -1 is 2, the coefficient of
// 1/(p+1)^2, and its derivative there, -1, is that of 1/(p+1).
INSTANTIATE_TEST_SUITE_P(
    Cases, DecomposeText,
    testing::Values(
        TTextCase{"single", 2, {0.5}, {0.25}, "2/p-1/(p+2)"},
        TTextCase{"two_poles", 1, {1, 2}, {3}, "1/p-2/(p+1)+1/(p+0.5)"},
        TTextCase{"three_poles", 4, {1, 0.5, 0.25}, {2, 0.1}, "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)"},
        TTextCase{"cancelled_pole", 1, {2, 3}, {2}, "1/p-1/(p+0.333333333333333)"},
        // Equal time constants: one double pole, not the same simple fraction twice.
        TTextCase{"double_pole", 1, {1, 1}, {3}, "1/p-1/(p+1)+2/(p+1)^2"},
        TTextCase{"double_pole_cancelled_top", 1, {1, 1}, {1}, "1/p-1/(p+1)"},
        TTextCase{"exponent_form", 1, {20000}, {1}, "1/p-0.99995/(p+5E-5)"},
        TTextCase{"constant_part", 1, {1}, {1, 2}, "2+1/p"},
        TTextCase{"linear_part", 1, {1}, {1, 1, 1}, "1*p+2+1/p"},
        TTextCase{"quadratic_part", 1, {1}, {1, 1, 1, 1}, "1*p^2+3*p+3+1/p"},
        TTextCase{"no_denominator_factors", 2, {}, {1}, "2+2/p"},
        TTextCase{"negative_part", 1, {1}, {-1, 2}, "-2+1/p+2/(p+1)"}),
    [](const testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.Id); });

// 0.7 has no exact binary form, so evaluating 0.7·p+1 at a rounded pole could leave a tiny
// residue. The test demands exactly zero, and a zero term must vanish from the text.
TEST(Decompose, ZeroResidueWhenNumeratorCancelsTheOnlyPole) {
    TDecomposition d = Make(3, {0.7}, {0.7});
    d.Decompose();
    EXPECT_EQ(d.Coef[1], 0.0);
    EXPECT_EQ(d.Coef[0], 3.0);
    EXPECT_EQ(d.ResultText(), "3/p");
}

// Only the pole at -0.5 prints a fractional part, so a locale-dependent conversion would show as
// p+0,5.
TEST(Decompose, TextIgnoresACommaLocale) {
    testing_support::TLocaleScope comma({"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8"});
    if (!comma.Active) GTEST_SKIP() << "no locale with a decimal comma is installed";
    TDecomposition d = Make(1, {1, 2}, {3});
    d.Decompose();
    EXPECT_EQ(d.ResultText(), "1/p-2/(p+1)+1/(p+0.5)");
}

// A C++ locale with a decimal comma needs no installed system locale.
struct TCommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Decompose, TextIgnoresAGlobalCommaStreamLocale) {
    // The locale object takes ownership of the facet and deletes it. Being unnamed, this locale
    // leaves the C locale alone, so the test covers streams separately from the previous one.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
    TDecomposition d = Make(4, {1, 0.5, 0.25}, {2, 0.1});
    d.Decompose();
    std::string text = d.ResultText();
    // Restored before the check, so the comma does not reach later output or tests.
    std::locale::global(previous);
    EXPECT_EQ(text, "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)");
}

struct TRootsCase {
    const char* Id;
    double K;
    std::vector<double> T, tau;
};

void PrintTo(const TRootsCase& c, std::ostream* os) {
    *os << c.Id;
}

class RepeatedRoots : public testing::TestWithParam<TRootsCase> {};

TEST_P(RepeatedRoots, RecombineToTheTransferFunction) {
    const TRootsCase& c = GetParam();
    TDecomposition d = Make(c.K, c.T, c.tau);
    d.Decompose();
    ExpectRecombines(d);
    EXPECT_EQ(d.ResultText().find("/(p+1)/(p+1)"), std::string::npos);
}

// The interleaved case has equal constants that are not neighbours: 1 occurs at positions 1, 3 and
// 5, so grouping may not rely on order.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatedRoots,
    testing::Values(TRootsCase{"double_with_simple", 2, {1, 1, 2}, {3}},
                    TRootsCase{"triple", 1.5, {0.5, 0.5, 0.5}, {0.2, 4}},
                    TRootsCase{"triple_and_double_interleaved", 1, {1, 2, 1, 2, 1}, {0.3, 5}},
                    TRootsCase{"triple_with_polynomial_part", 0.8, {2, 2, 2}, {1, 3, 0.5, 4, 1.5}},
                    TRootsCase{"eight_equal", 1, {1, 1, 1, 1, 1, 1, 1, 1}, {2}}),
    [](const testing::TestParamInfo<TRootsCase>& info) { return std::string(info.param.Id); });

// A root of multiplicity three fills slots 1 to 3 with the same pole, -1/0.5 = -2, and rising
// powers.
TEST(Decompose, TriplePoleHasOneSlotPerPower) {
    TDecomposition d = Make(1, {0.5, 0.5, 0.5}, {0.2});
    d.Decompose();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(d.Pole[k], -2.0);
        EXPECT_EQ(d.Power[k], k);
    }
    std::string text = d.ResultText();
    EXPECT_NE(text.find("/(p+2)^2"), std::string::npos) << text;
    EXPECT_NE(text.find("/(p+2)^3"), std::string::npos) << text;
}

struct TFailCase {
    const char* Id;
    double K;
    std::vector<double> T, tau;
    const char* Message;
};

void PrintTo(const TFailCase& c, std::ostream* os) {
    *os << c.Id;
}

class DecomposeFails : public testing::TestWithParam<TFailCase> {};

TEST_P(DecomposeFails, ReportsAndClearsTheResult) {
    const TFailCase& c = GetParam();
    TDecomposition d = Make(c.K, c.T, c.tau);
    // A stale value, to prove that a failed call clears the result and does not just leave it
    // untouched.
    d.Coef[0] = 42;
    try {
        d.Decompose();
        FAIL() << "no error for " << d.ResultText();
    } catch (const fractor::EDecompose& e) {
        EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(d.Coef[0], 0.0);
    EXPECT_EQ(d.PolyDegree, -1);
}

// The out-of-range cases have finite input but results beyond a double. In "near_equal_constants"
// the constants differ by 2^-52, so they form two simple poles; dividing about 4e300 by that gap
// of about 2.2e-16 gives some 1.8e316.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecomposeFails,
    testing::Values(
        TFailCase{"coefficient_overflow", 1e308, {1}, {1e308}, fractor::OutOfRangeText},
        TFailCase{"near_equal_constants", 1e300, {1, 1 + 0x1p-52}, {5}, fractor::OutOfRangeText},
        TFailCase{
            "polynomial_overflow", 1e200, {1}, {1e100, 1e100, 1e100}, fractor::OutOfRangeText},
        TFailCase{"double_pole_overflow", 1e307, {1e-5, 1e-5}, {1e10}, fractor::OutOfRangeText},
        TFailCase{"zero_constant", 1, {0}, {1}, fractor::InvalidDataText},
        TFailCase{"zero_gain", 0, {1}, {1}, fractor::InvalidDataText},
        TFailCase{"nan_constant", 1, {1}, {std::nan("")}, fractor::InvalidDataText},
        TFailCase{"infinite_gain", HUGE_VAL, {1}, {1}, fractor::InvalidDataText}),
    [](const testing::TestParamInfo<TFailCase>& info) { return std::string(info.param.Id); });

TEST(Decompose, RefusesOrdersBeyondTheArrays) {
    TDecomposition d;
    d.DenOrder = fractor::MaxOrder + 1;
    EXPECT_THROW(d.Decompose(), fractor::EDecompose);
    // The denominator is made valid again so that only the negative numerator order can cause the
    // second throw.
    d.DenOrder = 1;
    d.DenConst[1] = 1;
    d.NumOrder = -1;
    EXPECT_THROW(d.Decompose(), fractor::EDecompose);
}

// The comparison is exact, so the trailing space of the caption and the CR LF inside the text
// count.
TEST(Decompose, MultipleRootsMessageStaysAvailable) {
    EXPECT_STREQ(fractor::MultipleRootsCaption, "Ошибка ");
    EXPECT_STREQ(fractor::MultipleRootsText,
                 "Кратными корни\r\nДанный алгоритм не расчитан на работу с кратными корнями");
}

} // namespace
