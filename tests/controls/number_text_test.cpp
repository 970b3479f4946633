/*
 * Checks how doubles become text and how text becomes a double. FormatGeneral is compared with a
 * table of edge values and then with printf's %.15G over two sets of pseudo-random values,
 * FloatToDotStr must give the same text whatever the default locale, and ParseDecimal must accept
 * or refuse a text as a whole.
 */
#include "controls/me_edit.h"
#include "controls/number_text.h"

#include <QLocale>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

struct TFormatCase {
    double Value;
    const char* Text;
};

// The exponent form starts at 1E15 and below 0.0001. Rounding to fifteen digits comes before that
// choice: 9.9999999999999999e-5 rounds up to 0.0001 and is written without an exponent. Negative
// zero loses its sign.
TEST(FormatGeneral, FifteenDigitGeneralForm) {
    const TFormatCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {100, "100"},
        {-19.2, "-19.2"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00005, "5E-5"},
        {9.9999999999999999e-5, "0.0001"},
        {-1.5e-7, "-1.5E-7"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {1.5e20, "1.5E20"},
        {1e308, "1E308"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const TFormatCase& c : cases) {
        EXPECT_EQ(mathpic::controls::FormatGeneral(c.Value), c.Text) << c.Text;
        EXPECT_EQ(mathpic::controls::FloatToDotStr(c.Value).toStdString(), c.Text) << c.Text;
    }
}

// printf's %.15G follows the same rules, apart from its exponent's "+" and leading zeros.
std::string ReferenceGeneral(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string ref = buf;
    // printf uses the decimal mark of the C locale, which may be a comma.
    std::replace(ref.begin(), ref.end(), ',', '.');
    std::size_t e = ref.find('E');
    if (e == std::string::npos) return ref;
    std::string mantissa = ref.substr(0, e), exponent = ref.substr(e + 1);
    bool negative = exponent[0] == '-';
    // Turns "E-07" into "E-7" and "E+15" into "E15". The exponent is never zero in this form, so a
    // digit is left to stop at.
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

TEST(FormatGeneral, AgreesWithPrintfOverRandomDoubles) {
    std::mt19937_64 random(2024);
    for (int i = 0; i < 100000; ++i) {
        // Random bit patterns spread over the whole exponent range, subnormals included. Zero is
        // skipped because printf keeps the sign of -0.
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value) || value == 0) continue;
        ASSERT_EQ(mathpic::controls::FormatGeneral(value), ReferenceGeneral(value));
    }
    // Powers from -15 to 14 scale up to 2000000 units; 1000000 times 10^9, for example, lands on
    // the 1E15 switch.
    for (int i = 0; i < 100000; ++i) {
        // Short decimals near the switch to and from the exponent form.
        double value = static_cast<double>(random() % 2000001) *
                       std::pow(10.0, static_cast<int>(random() % 30) - 15);
        if (value == 0) continue;
        ASSERT_EQ(mathpic::controls::FormatGeneral(value), ReferenceGeneral(value));
    }
}

TEST(FloatToDotStr, PointWhateverTheLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string text = mathpic::controls::FloatToDotStr(-1234.5).toStdString();
    // The default locale is put back before the check, so that later tests do not run under the
    // German one.
    QLocale::setDefault(previous);
    EXPECT_EQ(text, "-1234.5");
}

struct TParseCase {
    const char* Text;
    std::optional<double> Value;
};

// Leading blanks are allowed, trailing ones are not. Underflow such as "1e-400" counts as zero,
// while overflow such as "1e400" is refused.
TEST(ParseDecimal, WholeTextMustBeANumber) {
    const TParseCase cases[] = {
        {"1.5", 1.5},  {"  -2", -2.0},  {"+.5", 0.5}, {"5.", 5.0},  {"1e3", 1000.0}, {"1E-2", 0.01},
        {"-0", -0.0},  {"1e-400", 0.0}, {"", {}},     {" ", {}},    {".", {}},       {"1e", {}},
        {"1e+", {}},   {"1.5 ", {}},    {"1,5", {}},  {"inf", {}},  {"nan", {}},     {"0x1A", {}},
        {"1e400", {}}, {"--1", {}},     {"+-1", {}},  {"1..2", {}}, {"\t7", 7.0},    {"12abc", {}},
    };
    for (const TParseCase& c : cases)
        EXPECT_EQ(mathpic::controls::ParseDecimal(c.Text), c.Value) << c.Text;
}

} // namespace
