// Text and number atoms: upright and italic text, function names, number formatting and the
// raised exponent.
#include "engine/expr_text.h"
#include "support/fixtures.h"
#include "surface/codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace mathpic::engine;
using mathpic::surface::TCanvas;
using mathpic::surface::TRecorder;
using testing_support::Attach;
using testing_support::MakeFont;
using testing_support::TBoard;

namespace {

using TSeparator = TDecimalPointScope;

// Expected texts are written once with a point. The string is taken by value, so the table stays
// untouched: "12.5" with ',' becomes "12,5", and with '.' it comes back unchanged.
std::string WithSeparator(std::string s, char sep) {
    for (char& c : s)
        if (c == '.') c = sep;
    return s;
}

// One value with the two texts TExprNumber should split it into. An empty Exponent means the
// number is shown in plain form, without a power of ten.
struct TNumberCase {
    const char* Id;
    long double Value;
    bool ExpForm;
    const char* Mantissa; // written with "."
    const char* Exponent;
};

// The rows sit on both sides of each limit: 0.0001 stays fixed while 0.00009 becomes 9 and -5;
// 999999999999999 stays fixed while 1E15 becomes 1 and 15. Mantissas are rounded to fifteen
// significant digits with trailing zeros dropped, so 9.9999999999999999 carries over into "10".
const TNumberCase kNumberCases[] = {
    {"n01_plain", 12.5L, false, "12.5", ""},
    {"n02_small_fixed", 0.00012L, false, "0.00012", ""},
    {"n03_small_sci", 0.000012L, false, "1.2", "-5"},
    {"n04_large", 1E20L, false, "1", "20"},
    {"n05_negative", -2.5L, false, "-2.5", ""},
    {"n06_exp_form", 12.5L, true, "1.25", "1"},
    {"n07_exp_form_below_one", 0.5L, true, "5", "-1"},
    {"n08_zero", 0, false, "0", ""},
    {"n09_fifteen_digit_integer", 999999999999999.0L, false, "999999999999999", ""},
    {"n10_sixteen_digit_integer", 1E15L, false, "1", "15"},
    {"n11_lower_bound", 0.0001L, false, "0.0001", ""},
    {"n12_below_lower_bound", 0.00009L, false, "9", "-5"},
    {"n13_rounded_to_fifteen", 1.0L / 3, false, "0.333333333333333", ""},
    {"n14_exp_form_negative", -1234.0L, true, "-1.234", "3"},
    {"n15_rounding_carries", 9.9999999999999999L, false, "10", ""},
    {"n16_large_mantissa", 1.5E300L, false, "1.5", "300"},
    {"n17_integer", 120.0L, false, "120", ""},
};

// The parameter is the decimal separator. Only the TEST_P cases use this fixture; the plain TEST
// cases that share its name run once, have no GetParam and set their own separator where they need
// one.
class NumberFormat : public ::testing::TestWithParam<char> {};

TEST_P(NumberFormat, MantissaAndExponentTable) {
    char sep = GetParam();
    // The guard is declared before the numbers and outlives them, so the same separator holds
    // while a number is built and while its text is read.
    TSeparator guard(sep);
    for (const auto& c : kNumberCases) {
        TExprNumber n(c.Value, c.ExpForm);
        EXPECT_EQ(n.Mantissa(), WithSeparator(c.Mantissa, sep)) << c.Id;
        // The exponent is a whole number, so it is compared without passing through WithSeparator.
        EXPECT_EQ(n.Exponent(), c.Exponent) << c.Id;
    }
}

// Value, Precision, Digits and MinExp stand in the order of TExprExpNumber's constructor
// arguments.
struct TExpNumberCase {
    const char* Id;
    long double Value;
    int Precision, Digits, MinExp;
    const char* Mantissa;
    const char* Exponent;
};

// Precision counts significant digits and Digits limits the decimals of the fixed form only:
// 123456 with Precision 4 and Digits 2 gives 1.235 and 5, three decimals in spite of the 2. A
// negative MinExp brings the exponent form even for 5, with exponent 0. Settings out of range are
// expected to act as the nearest usable value, so Precision 1 works as 2 and Digits -3 as 0.
const TExpNumberCase kExpNumberCases[] = {
    {"e01_below_threshold", 0.001234L, 4, 4, 2, "1.234", "-3"},
    {"e02_fixed_four_decimals", 3.14159L, 4, 4, 2, "3.142", ""},
    {"e03_zero", 0, 4, 4, 2, "0", ""},
    {"e04_precision_below_two_acts_as_two", 3.14159L, 1, 4, 2, "3.1", ""},
    {"e05_integer_part_longer_than_precision", 123456.0L, 4, 2, 2, "1.235", "5"},
    {"e06_digits_limit_fewer", 2.71828L, 8, 1, 2, "2.7", ""},
    {"e07_negative_min_exp", 5.0L, 4, 4, -1, "5", "0"},
    {"e08_digits_above_eighteen", 0.125L, 30, 40, 2, "0.125", ""},
    {"e09_negative_value", -0.001234L, 4, 4, 2, "-1.234", "-3"},
    {"e10_negative_digits_as_zero", 7.6L, 4, -3, 2, "8", ""},
    {"e11_precision_above_eighteen", 1E25L, 99, 2, 2, "1", "25"},
};

TEST_P(NumberFormat, ExpNumberTable) {
    char sep = GetParam();
    TSeparator guard(sep);
    for (const auto& c : kExpNumberCases) {
        TExprExpNumber n(c.Value, c.Precision, c.Digits, c.MinExp);
        EXPECT_EQ(n.Mantissa(), WithSeparator(c.Mantissa, sep)) << c.Id;
        EXPECT_EQ(n.Exponent(), c.Exponent) << c.Id;
    }
}

// FormatNumber gives the text before trailing zeros are dropped. 3.14159 is first rounded to four
// significant digits, 3.142, then filled up to four decimals, 3.1420; Mantissa() for the same
// arguments is "3.142" in the table above.
TEST_P(NumberFormat, ExpNumberRawTextKeepsExactlyDigitsDecimals) {
    char sep = GetParam();
    TSeparator guard(sep);
    TExprExpNumber n(3.14159L, 4, 4, 2);
    EXPECT_EQ(n.FormatNumber(), WithSeparator("3.1420", sep));
    TExprExpNumber z(0, 4, 4, 2);
    EXPECT_EQ(z.FormatNumber(), WithSeparator("0.0000", sep));
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberFormat, ::testing::Values('.', ','),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so the separators are spelled as words.
                             return std::string(info.param == '.' ? "point" : "comma");
                         });

// No guard is set here, so the separator is the one of the process's C locale. The expectation is
// built from localeconv too, and so does not depend on which locale that is.
TEST(NumberFormat, SeparatorComesFromTheCLocale) {
    const char* point = std::localeconv()->decimal_point;
    EXPECT_EQ(DecimalSeparator(), point[0]);
    EXPECT_EQ(FormatGeneral(12.5L), std::string("12") + point[0] + "5");
}

// The second argument counts significant digits, the third is the least number of exponent digits:
// 12.5 with 4 and 3 gives three decimals and an exponent padded to 001. Zero keeps its decimals
// and gets a positive exponent.
TEST(NumberFormat, ScientificPadsTheExponent) {
    TSeparator guard('.');
    EXPECT_EQ(FormatScientific(12.5L, 4, 3), "1.250E+001");
    EXPECT_EQ(FormatScientific(0.5L, 3, 1), "5.00E-1");
    EXPECT_EQ(FormatScientific(0, 2, 1), "0.0E+0");
}

// Infinities and NaN have no digits to split, so the whole word goes into the mantissa and the
// exponent stays empty, even when the exponent form is asked for.
TEST(NumberFormat, NonFiniteValuesFormatAsWords) {
    TSeparator guard('.');
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct {
        long double V;
        const char* Text;
    } cases[] = {{inf, "INF"}, {-inf, "-INF"}, {nan, "NAN"}};
    for (const auto& c : cases) {
        for (bool exp : {false, true}) {
            TExprNumber n(c.V, exp);
            EXPECT_EQ(n.Mantissa(), c.Text);
            EXPECT_EQ(n.Exponent(), "");
        }
        TExprExpNumber e(c.V, 4, 4, 2);
        EXPECT_EQ(e.Mantissa(), c.Text);
        EXPECT_EQ(e.Exponent(), "");
    }
    // A node holding a word must still measure and paint like any other. Nothing is compared after
    // Draw; reaching the end is the check.
    TBoard b;
    TExprNumber n(nan, false);
    Attach(n, b.Canvas(), MakeFont("Times New Roman", -20));
    EXPECT_GT(n.Width(), 0);
    n.Draw(5, 5, alLeftTop, alLeftTop);
}

TEST(NumberFormat, ExtremeValuesAndSettings) {
    TSeparator guard('.');
    using L = std::numeric_limits<long double>;
    // The expected texts are those of the 80-bit extended long double; where the type has another
    // format, the limits and so these texts differ. Negative zero must lose its sign.
    struct {
        long double V;
        const char* Mantissa;
        const char* Exponent;
    } cases[] = {{L::max(), "1.18973149535723", "4932"},
                 {-L::max(), "-1.18973149535723", "4932"},
                 {L::denorm_min(), "3.64519953188247", "-4951"},
                 {-0.0L, "0", ""}};
    for (const auto& c : cases) {
        TExprNumber n(c.V, false);
        EXPECT_EQ(n.Mantissa(), c.Mantissa);
        EXPECT_EQ(n.Exponent(), c.Exponent);
    }
    // The extreme settings are combined in all eight ways for each value, to catch overflow in
    // arithmetic on them.
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    for (long double v : {L::max(), L::denorm_min(), 1.5L, -0.0L})
        for (int p : {small, big})
            for (int d : {small, big})
                for (int m : {small, big}) {
                    TExprExpNumber e(v, p, d, m);
                    EXPECT_FALSE(e.Mantissa().empty());
                    // A short bound shows that the settings were limited: a Digits of INT_MAX
                    // taken literally would ask for a text of about two billion characters.
                    EXPECT_LE(e.Mantissa().size(), 22u);
                }
}

TEST(Number, SameValueChangesNothingAndNewValueMarksMetricsStale) {
    TSeparator guard('.');
    TBoard b;
    TExprNumber n(12.5L, false);
    Attach(n, b.Canvas(), MakeFont("Times New Roman", -20));
    // Reading the three measures brings them up to date and clears their bits. The assertion below
    // makes sure of that, since otherwise a bit left over could be mistaken for the work of
    // SetValue.
    n.Width(), n.Height(), n.CapDY();
    const std::uint32_t bits = tcWidth | tcHeight | tcCapDY;
    ASSERT_EQ(n.ToChange() & bits, 0u);
    n.SetValue(12.5L);
    EXPECT_EQ(n.ToChange() & bits, 0u);
    EXPECT_EQ(n.Mantissa(), "12.5");
    n.SetValue(0.000012L);
    // Comparing with the full mask demands that all three bits are set: going from "12.5" to a
    // mantissa with a power of ten changes width, height and cap offset together.
    EXPECT_EQ(n.ToChange() & bits, bits);
    EXPECT_EQ(n.Mantissa(), "1.2");
    EXPECT_EQ(n.Exponent(), "-5");
    // the exponent form now measures wider than the mantissa alone
    TCanvas& c = b.Canvas();
    c.Font.Assign(n.Font());
    EXPECT_GT(n.Width(), c.TextWidth("1.2"));
}

// Setting an equal value changes nothing, so a new node must already carry the text of zero
// without a call to SetValue. In exponent form zero has the exponent "0", not an empty one.
TEST(Number, ZeroIsFormattedAtConstruction) {
    TSeparator guard('.');
    TExprNumber n(0, false);
    EXPECT_EQ(n.Mantissa(), "0");
    EXPECT_EQ(n.Value(), 0);
    TExprNumber e(0, true);
    EXPECT_EQ(e.Mantissa(), "0");
    EXPECT_EQ(e.Exponent(), "0");
}

// A negative value adds the bit 4 to the 2 that the others return, which makes 6. Zero counts with
// the positive numbers.
TEST(Number, MultFlagsBySign) {
    EXPECT_EQ(TExprNumber(-2.5L, false).CalcMultFlags(), 6);
    EXPECT_EQ(TExprNumber(2.5L, false).CalcMultFlags(), 2);
    EXPECT_EQ(TExprNumber(0, false).CalcMultFlags(), 2);
    EXPECT_EQ(TExprExpNumber(-1, 4, 4, 2).CalcMultFlags(), 6);
}

TEST(Number, PlainMeasuresAndPaintsTheMantissa) {
    TSeparator guard(',');
    TBoard b;
    TExprNumber n(12.5L, false);
    Attach(n, b.Canvas(), MakeFont("Times New Roman", -20));
    TCanvas& c = b.Canvas();
    c.Font.Assign(n.Font());
    int w = c.TextWidth("12,5"), h = c.TextHeight("12,5");
    EXPECT_EQ(n.Width(), w);
    EXPECT_EQ(n.Height(), h);
    // The two halves and the middle row together make up the height, whether odd or even: 23 rows
    // give 11 and -11, 22 rows give 11 and -10.
    EXPECT_EQ(n.MidLineUp(), h / 2);
    EXPECT_EQ(n.MidLineDn(), -((h - 1) / 2));
    EXPECT_EQ(n.CapDY(), Round(8 * n.RY()));
    mathpic::surface::TRecorder recorder;
    c.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    n.Draw(7, 9, alLeftTop, alLeftTop);
    // The board outlives the recorder, which is local to the test, so the canvas has to let go of
    // it before the scope ends.
    c.SetRecorder(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], TRecorder::TextOutLine(7, 9, -20, false, mathpic::surface::clBlack, "12,5"));
}

// The base text is lowered by a fifth of its height; the exponent, drawn at 70 % height,
// is top-aligned with the node just right of the base text.
TEST(Number, ExponentIsRaisedAndReduced) {
    TSeparator guard('.');
    // With a mantissa of 1 only "10" is painted, without "1" and the multiplication dot. The dot
    // is \xB7 in code page 1251, and its literal is split because a hex escape would otherwise
    // swallow the digits of "10" that follow.
    struct {
        long double V;
        bool Exp;
        const char* Base;
        const char* Exponent;
    } cases[] = {{12.5L, true,
                  "1.25\xB7"
                  "10",
                  "1"},
                 {1E20L, false, "10", "20"}};
    for (const auto& k : cases) {
        TBoard b;
        TExprNumber n(k.V, k.Exp);
        Attach(n, b.Canvas(), MakeFont("Times New Roman", -20));
        TCanvas& c = b.Canvas();
        c.Font.Assign(n.Font());
        int h = c.TextHeight("1"), baseW = c.TextWidth(k.Base);
        int reduced = Round(0.7L * -20);
        // This changes the canvas font from -20 to -14, so the base text has to be measured before
        // it and the exponent after it.
        c.Font.SetHeight(reduced);
        int expW = c.TextWidth(k.Exponent);
        EXPECT_EQ(n.Width(), baseW + expW) << k.Base;
        // Lowering the base makes the node taller by the same fifth. If h were 23, the base would
        // go down 5 rows and the height be 28; the middle line would have 5 + 11 = 16 rows above
        // it and 11 below, again 28 with its own row.
        EXPECT_EQ(n.Height(), Round(1.2L * h));
        EXPECT_EQ(n.MidLineUp(), Round(0.2L * h) + h / 2);
        EXPECT_EQ(n.MidLineDn(), -((h - 1) / 2));
        EXPECT_EQ(n.CapDY(), Round(3 * n.RY()));

        mathpic::surface::TRecorder recorder;
        c.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        n.Draw(10, 20, alLeftTop, alLeftTop);
        c.SetRecorder(nullptr);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], TRecorder::TextOutLine(10, 20 + Round(0.2L * h), -20, false,
                                                 mathpic::surface::clBlack,
                                                 mathpic::surface::Cp1251ToUtf8(k.Base)));
        EXPECT_EQ(log[1], TRecorder::TextOutLine(10 + baseW, 20, reduced, false,
                                                 mathpic::surface::clBlack, k.Exponent));
        // the reduction holds only until the next measurement
        EXPECT_EQ(n.CalcHeight(), Round(1.2L * h));
    }
}

// ---------------------------------------------------------------------------------------------
// Plain and italic text

TEST(Simple, CapDYByFirstCharacter) {
    // K is the offset in units of RY, chosen by the first character alone, as "Zeta" shows. The
    // Cyrillic letters \xE9 and \xC9 lie inside the ranges of ordinary small and capital letters
    // but have values of their own, because of the mark above them; so do \xB8 and \xA8. Digits,
    // punctuation and empty text give 0.
    struct {
        const char* Text; // code page 1251
        long double K;
    } cases[] = {
        {"A", 4},       {"Zeta", 4},    {"b", 4},    {"l", 4},    {"\xC0", 4},
        {"\xDF", 4},    {"a", 9.5L},    {"x", 9.5L}, {"z", 9.5L}, {"\xE0", 9.5L},
        {"\xFF", 9.5L}, {"i", 7},       {"t", 7},    {"\xB8", 7}, {"\xE9", 7},
        {"\xA8", 2.5L}, {"\xC9", 2.5L}, {"1", 0},    {"!", 0},    {"", 0},
    };
    TBoard b;
    for (const auto& c : cases) {
        TExprSimple s(c.Text);
        Attach(s, b.Canvas(), MakeFont("Times New Roman", -40));
        EXPECT_EQ(s.CapDY(), Round(c.K * s.RY())) << mathpic::surface::Cp1251ToUtf8(c.Text);
    }
}

// Overhangs of the first and last glyph widen the text; a left overhang shifts it right.
TEST(Simple, OverhangsWidenAndShiftTheText) {
    TBoard b;
    TCanvas& c = b.Canvas();
    // TExprVar paints in italics although its font is given upright, so the glyphs have to be
    // measured in the italic style here.
    c.Font.Assign(MakeFont("Times New Roman", -40));
    c.Font.SetStyle(mathpic::surface::fsItalic);
    char left = 0, right = 0;
    mathpic::surface::TABC abcLeft, abcRight, abc;
    // The overhanging letters are looked up in the installed face instead of being fixed. A
    // negative A means ink to the left of the origin, a negative C ink beyond the advance; the
    // first character found for each is kept, and 0 means none yet.
    for (char ch = 'A'; ch <= 'z'; ++ch) {
        if (!c.GetCharABCWidths((unsigned char)ch, abc)) continue;
        if (!left && abc.A < 0) left = ch, abcLeft = abc;
        if (!right && abc.C < 0) right = ch, abcRight = abc;
    }
    if (!left || !right) GTEST_SKIP() << "the italic face has no overhanging letters";
    const std::string text = std::string(1, left) + "o" + right;
    int plain = c.TextWidth(text);
    TExprVar v(text);
    Attach(v, c, MakeFont("Times New Roman", -40));
    // Both values are negative, so subtracting them widens the text: an advance of 50 with A = -2
    // and C = -3 gives 55. The text is then painted at 30 + 2 = 32, which keeps the overhang
    // inside the node's box.
    EXPECT_EQ(v.Width(), plain - abcLeft.A - abcRight.C);
    mathpic::surface::TRecorder recorder;
    c.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    v.Draw(30, 10, alLeftTop, alLeftTop);
    c.SetRecorder(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              TRecorder::TextOutLine(30 - abcLeft.A, 10, -40, true, mathpic::surface::clBlack,
                                     mathpic::surface::Cp1251ToUtf8(text)));
}

TEST(Simple, UprightTextAndFunctionNames) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprSimple s("sin");
    TExprFuncName f("sin");
    TExprVar v("sin");
    // Both node types must paint the same text upright; the recorder writes "italic" into the line
    // of an italic font, so its absence is the check.
    for (TExprClass* n : {static_cast<TExprClass*>(&s), static_cast<TExprClass*>(&f)}) {
        Attach(*n, c, MakeFont("Times New Roman", -20));
        mathpic::surface::TRecorder recorder;
        c.SetRecorder(&recorder);
        std::vector<std::string>& log = recorder.Lines;
        n->Draw(0, 0, alLeftTop, alLeftTop);
        c.SetRecorder(nullptr);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].find("italic"), std::string::npos) << log[0];
        c.Font.Assign(n->Font());
        EXPECT_EQ(n->Height(), c.TextHeight("sin"));
    }
    // The text is "sin" in all three nodes, so the answer depends on the node's type and not on
    // the name it holds.
    EXPECT_FALSE(f.ArgAlwaysBracketed());
    EXPECT_TRUE(s.ArgAlwaysBracketed());
    EXPECT_TRUE(v.ArgAlwaysBracketed());
}

// Empty text has no first or last character to look up, so each offset must fall back to a
// default. The height remains what the canvas reports for an empty string.
TEST(Simple, EmptyContentDrawsNothing) {
    TBoard b;
    TCanvas& c = b.Canvas();
    TExprVar v("");
    TExprSimple s("");
    Attach(v, c, MakeFont("Times New Roman", -30));
    Attach(s, c, MakeFont("Times New Roman", -30));
    mathpic::surface::TRecorder recorder;
    c.SetRecorder(&recorder);
    std::vector<std::string>& log = recorder.Lines;
    v.Draw(5, 5, alLeftTop, alLeftTop);
    s.Draw(5, 5, alLeftTop, alLeftTop);
    c.SetRecorder(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(v.Width(), 0);
    EXPECT_EQ(s.Width(), 0);
    c.Font.Assign(s.Font());
    EXPECT_EQ(s.Height(), c.TextHeight(""));
    EXPECT_EQ(v.CapDY(), 0);
    EXPECT_EQ(s.CapDY(), 0);
    EXPECT_EQ(v.CapDXLeft(), 0);
    EXPECT_EQ(v.CapDXRight(), 0);
    EXPECT_EQ(v.PowerXPos(), v.Width());
    // The usual index tuck of 3 RX still applies, so with a width of 0 the index position is
    // negative.
    EXPECT_EQ(v.IndexXPos(), v.Width() - Round(3 * v.RX()));
}

// Offsets in RX: left accent offset, right accent offset, power shift, index tuck.
TEST(Var, ItalicOffsetTables) {
    // Left follows the first letter, the other three the last. "Ux" shows it: Right 1 and Index 1
    // are those of "x", while Left is 1.5 and not the 0 of "x". Characters without an entry, such
    // as "1" and \xE0, get 0 for the first three and an index tuck of 3.
    struct {
        const char* Text;
        long double Left, Right, Power, Index;
    } cases[] = {
        {"f", 5, 5.5L, 2, 3},  {"x", 0, 1, 0, 1},  {"R", 1, 4, 0, 1.5L},   {"T", 1, 2.4L, 0, 3},
        {"W", 1.5L, 2, 0, 6},  {"Ad", 5, 1, 2, 3}, {"ur", -0.5L, 1, 1, 3}, {"pM", 2, 1.5L, 0, 3},
        {"Cp", 2, 2, 0, 3},    {"ti", 1, 3, 0, 3}, {"1", 0, 0, 0, 3},      {"\xE0", 0, 0, 0, 3},
        {"zN", 1, 1.5L, 0, 3}, {"X", 2, 4, 0, 3},  {"Ux", 1.5L, 1, 0, 1},
    };
    TBoard b;
    // Several font heights give different RX values, so the factors are checked through the
    // rounding to whole pixels and not at one lucky size.
    for (int height : {-20, -37, -55}) {
        for (const auto& c : cases) {
            TExprVar v(c.Text);
            Attach(v, b.Canvas(), MakeFont("Times New Roman", height));
            const long double rx = v.RX();
            EXPECT_EQ(v.CapDXLeft(), Round(c.Left * rx)) << c.Text << " " << height;
            EXPECT_EQ(v.CapDXRight(), Round(c.Right * rx)) << c.Text << " " << height;
            EXPECT_EQ(v.PowerXPos(), v.Width() + Round(c.Power * rx)) << c.Text;
            EXPECT_EQ(v.IndexXPos(), v.Width() - Round(c.Index * rx)) << c.Text;
        }
    }
}

} // namespace
