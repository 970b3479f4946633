// The number texts of the engine against an oracle, for a wide table of values (ties, powers of
// ten and their neighbours, values that round up to the next power, long integers, random bit
// patterns, very small and very large values) at every precision, with either separator.
// The oracle checks the digits independently: it takes them, rounded, from printf on long double.
// Its layout (where the separator, the zeros and the exponent go) mirrors the engine's rules, so
// a fault in those rules would be in both; the layout is pinned instead by the literal texts of
// text_test.cpp and locale_test.cpp.
#include "engine/expr_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using mathpic::engine::DecimalSeparator;

// ---- the oracle: number text through printf on long double ----

struct TDecimal {
    // Stays false for zero of either sign, so minus zero prints as plain zero wherever the text is
    // built from a TDecimal.
    bool Negative = false;
    std::string Digits;
    // Place of the decimal point counted from the front of Digits: the value is 0.DIGITS times ten
    // to the e. So 123.456 has e = 3, 0.0001 has e = -3, and zero is given e = 1.
    long e = 1;
};

// Lets printf round to the wanted count of significant digits, then picks its text apart. A carry
// is already in the exponent printf writes: 9.6 at one digit prints as 1e+01, which gives Digits
// "1" and e = 2.
TDecimal Decompose(long double value, int digits) {
    TDecimal d;
    d.Negative = std::signbit(value) && value != 0;
    digits = std::clamp(digits, 1, 30);
    char buf[96];
    // %Le puts one digit before the point, so the precision is one less than the digits wanted.
    // The sign was taken above, hence fabs.
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, std::fabs(value));
    const char* p = buf;
    // Collects digits alone, so whatever character printf uses as the point is skipped.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.Digits += *p;
    long exp10 = 0;
    if (*p == 'e') exp10 = std::strtol(p + 1, nullptr, 10);
    d.e = value == 0 ? 1 : exp10 + 1;
    return d;
}

// Keeps at least one digit, so the callers can index the first one.
std::string StripTrailingZeros(std::string digits) {
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string NonFinite(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Takes its text by value because it rewrites the separator: std::from_chars accepts only a point,
// whatever the engine is set to. Text that does not parse leaves the result at 0.
long double ParseReal(std::string text) {
    char sep = DecimalSeparator();
    for (char& c : text)
        if (c == sep) c = '.';
    long double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Shortest layout at the given precision, without trailing zeros. Plain notation is used while e
// lies between -3 and digits, exponent form outside that: 0.0001 stays plain, 0.00001 becomes
// 1E-5.
std::string FormatGeneral(long double value, int digits = 15) {
    if (!std::isfinite(value)) return NonFinite(value);
    digits = std::clamp(digits, 1, 18);
    if (value == 0) return "0";
    TDecimal d = Decompose(value, digits);
    std::string s = d.Negative ? "-" : "";
    std::string sig = StripTrailingZeros(d.Digits);
    char sep = DecimalSeparator();
    if (d.e >= -3 && d.e <= digits) {
        // The value is below one: -e zeros come between the separator and the digits, so 0.001 (e
        // = -2) gets two.
        if (d.e <= 0) {
            s += "0";
            s += sep;
            s.append(std::size_t(-d.e), '0');
            s += sig;
        } else if (std::size_t(d.e) >= sig.size()) {
            // No fraction is left. The zeros stripped from the integer part are put back: 1200 has
            // sig "12" and e = 4, so two are added.
            s += sig;
            s.append(std::size_t(d.e) - sig.size(), '0');
        } else {
            s += sig.substr(0, std::size_t(d.e));
            s += sep;
            s += sig.substr(std::size_t(d.e));
        }
        return s;
    }
    s += sig[0];
    if (sig.size() > 1) {
        s += sep;
        s += sig.substr(1);
    }
    s += 'E';
    // The exponent here has no plus sign and no padding, unlike in FormatScientific.
    s += std::to_string(d.e - 1);
    return s;
}

// Fixed-width form: trailing zeros stay, the exponent always has a sign, and it is padded to
// minExpDigits. 1500 with 4 digits and a width of 3 gives 1.500E+003 when the separator is a
// point.
std::string FormatScientific(long double value, int digits, int minExpDigits) {
    if (!std::isfinite(value)) return NonFinite(value);
    digits = std::clamp(digits, 1, 18);
    minExpDigits = std::clamp(minExpDigits, 1, 4);
    TDecimal d = Decompose(value, digits);
    long exp10 = value == 0 ? 0 : d.e - 1;
    std::string s = d.Negative ? "-" : "";
    s += d.Digits[0];
    if (d.Digits.size() > 1) {
        s += DecimalSeparator();
        s += d.Digits.substr(1);
    }
    s += 'E';
    s += exp10 < 0 ? '-' : '+';
    // The sign is already written, so the padding zeros below go between it and the digits.
    std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (int(e.size()) < minExpDigits) e.insert(0, std::size_t(minExpDigits) - e.size(), '0');
    return s + e;
}

// Chooses between three layouts: scientific for small magnitudes, FormatGeneral when the integer
// part needs more digits than the precision, and otherwise fixed notation with exactly digitsIn
// decimals after clamping. minExp is not clamped; at -3 the scientific form covers nonzero
// magnitudes up to 1000.
std::string ExpNumberText(long double v, int precisionIn, int digitsIn, int minExp) {
    int precision = std::clamp(precisionIn, 2, 18);
    int digits = std::clamp(digitsIn, 0, 18);
    if (!std::isfinite(v)) return FormatGeneral(v, precision);
    if (v != 0 && std::log10(std::fabs(v)) <= -(long double)minExp)
        return FormatScientific(v, precision, 1);
    // Taken after rounding, so a carry counts: 999.96 at precision 4 has e = 4, not 3, and no
    // decimals are kept.
    long e = Decompose(v, precision).e;
    if (e > precision) return FormatGeneral(v, precision);
    // Decimals that still carry significant digits. With precision 4 and digits 4, 123.456 keeps
    // min(4, 4 - 3) = 1, giving 123.5, and the padding below makes it 123.5000. It cannot be
    // negative, since e > precision has already returned.
    long kept = std::min<long>(digits, precision - e);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*Lf", int(kept), v);
    std::string s;
    bool hasPoint = false;
    for (const char* p = buf; *p; ++p) {
        // The minus is copied from printf, so minus zero keeps its sign here, while FormatGeneral
        // returns a bare 0.
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            s += *p;
        } else {
            s += DecimalSeparator();
            hasPoint = true;
        }
    }
    if (digits > kept) {
        // printf writes no point when kept is 0, so one is needed before the padding zeros.
        if (!hasPoint) s += DecimalSeparator();
        s.append(std::size_t(digits - kept), '0');
    }
    return s;
}

// Mantissa and exponent as TExprNumber splits the raw text.
std::pair<std::string, std::string> Split(long double value, const std::string& text) {
    if (!std::isfinite(value)) return {FormatGeneral(value), ""};
    std::size_t e = text.find('E');
    // Parsing and formatting again at 15 digits drops trailing zeros and may round a longer
    // mantissa: 1.500E+3 splits into "1.5" and "3".
    std::string mantissa = FormatGeneral(ParseReal(text.substr(0, e)));
    if (e == std::string::npos) return {mantissa, ""};
    std::string exp = text.substr(e + 1);
    if (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
    std::size_t zeros = 0;
    // Leaves the last digit, so an exponent of zero stays "0". A minus sign ends the loop at once.
    while (zeros + 1 < exp.size() && exp[zeros] == '0')
        ++zeros;
    return {mantissa, exp.substr(zeros)};
}

// ---- the table of values ----

std::vector<long double> Values() {
    std::vector<long double> v = {
        0.0L,
        -0.0L,
        1,
        -1,
        0.5L,
        1.5L,
        2.5L,
        0.125L,
        0.375L,
        9.6L,
        19.2L,
        5.6L,
        0.25L,
        0.333333333333333L,
        1.0L / 3,
        2.0L / 3,
        3.14159265358979323846L,
        2.71828182845904523536L,
        0.1L,
        0.2L,
        0.3L,
        0.7L,
        123.456L,
        -0.001L,
        0.0001L,
        0.00001L,
        99.95L,
        9.995L,
        0.9995L,
        1234567890123455.0L,
        1234567890123465.0L,
        123456789012345678.0L,
        12345678901234567890.0L,
        18446744073709551615.0L,
        9007199254740993.0L,
        999999999999999.5L,
        99999999999999.95L,
        0.0999999999999999999L,
        4.35L,
        2.675L,
        1e-300L,
        1e300L,
        1e-4000L,
        1e4000L,
        LDBL_MAX,
        LDBL_MIN,
        LDBL_TRUE_MIN,
        -LDBL_MAX,
        std::ldexp(1.0L, -100),
        std::ldexp(1.0L, 100),
        std::ldexp(3.0L, -70),
        1e19L,
        1e20L,
        1e27L,
        1e28L,
        5e-27L,
        7e-28L,
    };
    // powers of ten, their neighbours, and values just under them that round up
    for (int k = -32; k <= 32; ++k) {
        long double p = std::pow(10.0L, (long double)k);
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0L));
        // The second argument only sets the direction, upwards here.
        v.push_back(std::nextafter(p, 2 * p));
        // For j = 4 this is 0.99995 p, which carries to p when rounded to three digits or fewer.
        for (int j = 1; j <= 19; j += 3)
            v.push_back(p * (1 - std::pow(10.0L, (long double)-j) / 2));
    }
    // ties at every place: odd multiples of a half, quarter, eighth, and long integers + 5
    for (long long n = 1; n < 400; n += 7) {
        // Halves, quarters and eighths are exact in binary, so these are true ties, unlike 2.675
        // in the list above.
        v.push_back(n + 0.5L);
        v.push_back(n * 10 + 0.25L);
        v.push_back(n / 8.0L);
        // For n = 15 this is 1500000000005, a tie when rounded to 12 digits.
        v.push_back((long double)(n * 100000000000LL + 5));
    }
    // The fixed seed makes a failure repeatable from run to run.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 4000; ++i) {
        // random bit patterns over the magnitudes numbers in formulas have, and beyond
        long double mantissa = (long double)(random() | (1ULL << 63)) / 18446744073709551616.0L;
        // The top bit set above keeps the mantissa at one half or more, so this exponent from -100
        // to 99 alone sets the magnitude.
        int exp = int(random() % 200) - 100;
        v.push_back(std::ldexp(mantissa, exp));
        // decimal texts as people write them
        char text[64];
        std::snprintf(text, sizeof text, "%llu.%llue%d", (unsigned long long)(random() % 100000),
                      (unsigned long long)(random() % 1000000000), int(random() % 40) - 20);
        v.push_back(std::strtold(text, nullptr));
    }
    // The count is taken before the loop, which appends to the same vector and would otherwise
    // chase its own end.
    std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

std::string Show(long double v) {
    char buf[64];
    // 21 significant digits tell neighbouring values of a 64-bit mantissa apart in the failure
    // messages.
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// The parameter is the decimal separator, so each test runs once per separator.
class NumberText : public ::testing::TestWithParam<char> {};

TEST_P(NumberText, FormatGeneralAndScientificAsPrintfMadeThem) {
    mathpic::engine::TDecimalPointScope separator(GetParam());
    // Counts every mismatch but prints only the first 20, as one fault may hit thousands of
    // values; the final EXPECT_EQ reports the total.
    int failures = 0;
    for (long double v : Values()) {
        // 19 and 25 lie above the upper limit of 18 and check that the engine clamps as the oracle
        // does.
        for (int digits : {1, 2, 3, 5, 8, 12, 14, 15, 16, 17, 18, 19, 25}) {
            std::string expected = FormatGeneral(v, digits);
            std::string got = mathpic::engine::FormatGeneral(v, digits);
            if (got != expected && failures++ < 20)
                ADD_FAILURE() << "FormatGeneral(" << Show(v) << ", " << digits << ") = " << got
                              << ", not " << expected;
        }
        for (int digits : {1, 2, 4, 14, 18})
            for (int minExp : {1, 3}) {
                std::string expected = FormatScientific(v, digits, minExp);
                std::string got = mathpic::engine::FormatScientific(v, digits, minExp);
                if (got != expected && failures++ < 20)
                    ADD_FAILURE() << "FormatScientific(" << Show(v) << ", " << digits << ", "
                                  << minExp << ") = " << got << ", not " << expected;
            }
    }
    EXPECT_EQ(failures, 0);
}

TEST_P(NumberText, NumberNodesTakeThePrintfTexts) {
    mathpic::engine::TDecimalPointScope separator(GetParam());
    struct TExpCase {
        int Precision, Digits, MinExp;
    };
    // The rows reach different branches: {2, 0, 1} has no decimals, {10, 12, 100} pads past the
    // precision, {6, 2, -3} sends values up to 1000 to the scientific form, and {1, 20, 4} has
    // both counts out of range.
    const TExpCase expCases[] = {{4, 4, 2},     {2, 0, 1},  {15, 3, 5}, {18, 18, 30},
                                 {10, 12, 100}, {6, 2, -3}, {1, 20, 4}};
    int failures = 0;
    for (long double v : Values()) {
        for (bool expForm : {false, true}) {
            mathpic::engine::TExprNumber node(v, expForm);
            auto expected = Split(v, expForm ? FormatScientific(v, 14, 1) : FormatGeneral(v, 15));
            if ((node.Mantissa() != expected.first || node.Exponent() != expected.second) &&
                failures++ < 20)
                ADD_FAILURE() << "TExprNumber(" << Show(v) << ", " << expForm
                              << "): " << node.Mantissa() << " E " << node.Exponent() << ", not "
                              << expected.first << " E " << expected.second;
        }
        for (const TExpCase& c : expCases) {
            mathpic::engine::TExprExpNumber node(v, c.Precision, c.Digits, c.MinExp);
            std::string raw = ExpNumberText(v, c.Precision, c.Digits, c.MinExp);
            if (node.FormatNumber() != raw && failures++ < 20)
                ADD_FAILURE() << "TExprExpNumber(" << Show(v) << ", " << c.Precision << ", "
                              << c.Digits << ", " << c.MinExp << ") = " << node.FormatNumber()
                              << ", not " << raw;
            // Splits the oracle's text, not the node's, so a wrong FormatNumber cannot hide a
            // wrong mantissa or exponent.
            auto expected = Split(v, raw);
            if ((node.Mantissa() != expected.first || node.Exponent() != expected.second) &&
                failures++ < 20)
                ADD_FAILURE() << "TExprExpNumber(" << Show(v) << ") split " << node.Mantissa()
                              << " E " << node.Exponent();
        }
    }
    EXPECT_EQ(failures, 0);
}

// GoogleTest allows only letters, digits and underscores in these names, so the separators are
// spelled as words.
INSTANTIATE_TEST_SUITE_P(Separators, NumberText, ::testing::Values('.', ','), [](const auto& info) {
    return std::string(info.param == '.' ? "point" : "comma");
});

} // namespace
