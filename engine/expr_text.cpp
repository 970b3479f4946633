#include "expr_text.h"

#include "surface/codec.h"
#include "surface/general_number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#if defined(__unix__)
#include <langinfo.h>
#endif

namespace mathpic::engine {
namespace {

// --------------------------------------------------------------------------------------------
// Character tables. Codes are code page 1251 bytes.

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) {
    return c >= lo && c <= hi;
}
bool Among(unsigned char c, std::string_view set) {
    return set.find(char(c)) != set.npos;
}

// Accent room above text, in RY, by its first character.
long double CapDYFactor(unsigned char c) {
    if (InRange(c, 'A', 'Z') || Among(c, "bdfhkl") || (c >= 192 && c <= 223 && c != 201)) return 4;
    if (Among(c, "acegmnopqrsuvwxyz") || (c >= 224 && c != 233)) return 9.5L;
    if (Among(c, "ijt") || c == 184 || c == 233) return 7;
    if (c == 168 || c == 201) return 2.5L;
    return 0;
}

struct TCharFactor {
    std::string_view Chars;
    long double Factor;
};

long double Lookup(const TCharFactor* table, std::size_t n, unsigned char c, long double other) {
    for (std::size_t i = 0; i < n; ++i)
        if (c != 0 && Among(c, table[i].Chars)) return table[i].Factor;
    return other;
}

template <std::size_t N>
long double Lookup(const TCharFactor (&table)[N], unsigned char c, long double other) {
    return Lookup(table, N, c, other);
}

// Accent offsets of italic text: left by the first character, right by the last.
constexpr TCharFactor kCapDXLeft[] = {
    {"Af", 5},
    {"CGHIJKMNOQXp", 2},
    {"UVW", 1.5L},
    {"uvw", -0.5L},
    {"BDEFLPRSTYZabcdeghijklmnoqrstyz", 1},
};
constexpr TCharFactor kCapDXRight[] = {
    {"Af", 5.5L},
    {"BDEFIPRX", 4},
    {"T", 2.4L},
    {"CGHJKLOQSUVWYZp", 2},
    {"MN", 1.5L},
    {"ijlt", 3},
    {"abcdeghkmnoqrsuvwxyz", 1},
};
constexpr TCharFactor kPowerShift[] = {{"df", 2}, {"r", 1}};
constexpr TCharFactor kIndexShift[] = {{"R", 1.5L}, {"W", 6}, {"x", 1}};

unsigned char FirstChar(const std::string& s) {
    return s.empty() ? 0 : (unsigned char)s.front();
}
unsigned char LastChar(const std::string& s) {
    return s.empty() ? 0 : (unsigned char)s.back();
}

// --------------------------------------------------------------------------------------------
// Number text.

// The separator of the innermost TDecimalPointScope of this thread; 0 for the locale's.
thread_local char gDecimalPoint = 0;

// The decimal digits of a finite value rounded to `digits` significant digits, and the
// exponent e of the form 0.d1d2... x 10^e. Zero gives e = 1.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    long e = 1;
};

// Exact decimal rounding without printf, which spends about a microsecond on a long double.
// |value| = M * 2^E with a 64-bit M, and 10^p = 5^p * 2^p, so |value| * 10^p is the fraction
// num / den of two integers that fit in 128 bits for the exponents numbers in formulas have.
using TWide = unsigned __int128;

constexpr bool kExtendedLongDouble = std::numeric_limits<long double>::digits == 64;
constexpr int kMaxPow5 = 27; // 5^27 < 2^64

constexpr std::array<std::uint64_t, kMaxPow5 + 1> MakePow5() {
    std::array<std::uint64_t, kMaxPow5 + 1> table{};
    table[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i)
        table[i] = table[i - 1] * 5;
    return table;
}
constexpr auto kPow5 = MakePow5();

constexpr std::array<std::uint64_t, 20> MakePow10() {
    std::array<std::uint64_t, 20> table{};
    table[0] = 1;
    for (int i = 1; i < 20; ++i)
        table[i] = table[i - 1] * 10;
    return table;
}
constexpr auto kPow10 = MakePow10();

int BitLength(TWide x) {
    auto high = std::uint64_t(x >> 64), low = std::uint64_t(x);
    if (high) return 128 - __builtin_clzll(high);
    return low ? 64 - __builtin_clzll(low) : 0;
}

// |value| * 10^p as a whole part and a remainder over a denominator; false when the
// integers would not fit (or long double is not the x87 format this is written for).
struct TScaled {
    TWide Whole = 0, Rest = 0, Den = 1;
    // Rounded to the nearest whole number, halves to even, as printf rounds.
    TWide Rounded() const {
        bool up = Rest > Den - Rest || (Rest == Den - Rest && (Whole & 1));
        return Whole + (up ? 1 : 0);
    }
};

// |value| = Mantissa * 2^Exponent with the 64-bit mantissa of the x87 format read straight
// from its bits; false for infinities and NaN.
struct TBinary {
    std::uint64_t Mantissa = 0;
    int Exponent = 0;
};

bool Unpack(long double value, TBinary& out) {
    static_assert(!kExtendedLongDouble || sizeof(long double) >= 10);
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, bytes, 8);
    unsigned biased = (unsigned(bytes[9] & 0x7F) << 8) | bytes[8];
    if (biased == 0x7FFF) return false;
    out.Mantissa = mantissa;
    // subnormals (biased 0) have the exponent of the smallest normal
    out.Exponent = int(biased == 0 ? 1 : biased) - 16383 - 63;
    return true;
}

bool Scale(long double value, int p, TScaled& out) {
    TBinary binary;
    if (!kExtendedLongDouble || p > kMaxPow5 || p < -kMaxPow5 || !Unpack(value, binary))
        return false;
    int shift = binary.Exponent + p; // the 2^E of the value and the 2^p of 10^p
    TWide num = binary.Mantissa, den = 1;
    if (p >= 0)
        num *= kPow5[std::size_t(p)];
    else
        den = kPow5[std::size_t(-p)];
    if (shift >= 0) {
        if (num != 0 && BitLength(num) + shift > 127) return false;
        num <<= shift;
    } else if (p >= 0) {
        // den is 1: the division is a shift
        if (-shift > 127) return false;
        out.Whole = num >> -shift;
        out.Rest = num & ((TWide(1) << -shift) - 1);
        out.Den = TWide(1) << -shift;
        return true;
    } else {
        if (BitLength(den) - shift > 127) return false;
        den <<= -shift;
    }
    out.Whole = num / den;
    out.Rest = num % den;
    out.Den = den;
    return true;
}

// Decompose for up to 19 digits by exact arithmetic; false where it does not reach.
bool DecomposeExact(long double value, int digits, TDecimal& d) {
    if (digits > 19) return false;
    if (value == 0) {
        d.Digits.assign(std::size_t(digits), '0');
        d.e = 1;
        return true;
    }
    TBinary binary;
    if (!kExtendedLongDouble || !Unpack(value, binary) || binary.Mantissa == 0) return false;
    // |value| >= 2^top; floor(log10 |value|) is floor(top * log10 2) or one more, and
    // 1233 / 4096 is log10 2 closely enough for the exponents Scale reaches
    int top = binary.Exponent + 63 - __builtin_clzll(binary.Mantissa);
    if (top < -400 || top > 400) return false;
    int e10 = (top * 1233) >> 12;
    const std::uint64_t low = kPow10[std::size_t(digits - 1)];
    const TWide high = TWide(low) * 10;
    for (int attempt = 0; attempt < 3; ++attempt) {
        TScaled x;
        if (!Scale(value, digits - 1 - e10, x)) return false;
        if (x.Whole >= high) {
            ++e10;
            continue;
        }
        if (x.Whole < low) {
            --e10;
            continue;
        }
        TWide q = x.Rounded();
        if (q == high) { // 9.99... rounded up to 10.0...
            q = low;
            ++e10;
        }
        char buf[24];
        auto [end, error] = std::to_chars(buf, buf + sizeof buf, std::uint64_t(q));
        d.Digits.assign(buf, end);
        d.e = e10 + 1;
        return error == std::errc();
    }
    return false;
}

TDecimal Decompose(long double value, int digits) {
    TDecimal d;
    d.Negative = std::signbit(value) && value != 0;
    digits = std::clamp(digits, 1, 30);
    if (DecomposeExact(value, digits, d)) return d;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, std::fabs(value));
    // The C library may write the locale's separator: take the digits and skip anything else.
    const char* p = buf;
    d.Digits.clear();
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.Digits += *p;
    long exp10 = 0;
    if (*p == 'e') exp10 = std::strtol(p + 1, nullptr, 10);
    d.e = value == 0 ? 1 : exp10 + 1;
    return d;
}

// The text printf's "%.*Lf" gives with `decimals` digits after a '.', by exact arithmetic;
// nothing where that does not reach.
std::optional<std::string> FixedExact(long double value, int decimals) {
    TScaled x;
    if (decimals < 0 || decimals > 19 || !Scale(value, decimals, x)) return std::nullopt;
    TWide q = x.Rounded();
    if (q >> 64) return std::nullopt;
    char buf[48];
    char* at = buf;
    if (std::signbit(value)) *at++ = '-';
    std::uint64_t whole = std::uint64_t(q) / kPow10[std::size_t(decimals)];
    std::uint64_t part = std::uint64_t(q) % kPow10[std::size_t(decimals)];
    at = std::to_chars(at, buf + sizeof buf, whole).ptr;
    if (decimals > 0) {
        *at++ = '.';
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        std::size_t n = std::size_t(end - digits);
        at = std::fill_n(at, std::size_t(decimals) - n, '0');
        at = std::copy(digits, end, at);
    }
    return std::string(buf, at);
}

std::string NonFinite(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// A text of an optional '-', digits and one separator, as the formatting above writes them,
// read exactly: up to 19 digits make an exact integer and 10^k is exact up to 10^27, so one
// division rounds as correctly as a full reader would. Nothing for any other text.
std::optional<long double> ParseSimple(const std::string& text, char sep) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t whole = 0;
    int significant = 0, decimals = 0;
    bool point = false, any = false;
    for (; p != end; ++p) {
        if (*p == sep && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9') return std::nullopt;
        any = true;
        if (point) ++decimals;
        if (whole != 0 || *p != '0') ++significant;
        if (significant > 19) return std::nullopt;
        whole = whole * 10 + std::uint64_t(*p - '0');
    }
    if (!any || decimals > kMaxPow5 || !kExtendedLongDouble) return std::nullopt;
    long double power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10; // exact: 10^27 needs 63 bits
    long double v = (long double)whole / power;
    return negative ? -v : v;
}

long double ParseReal(std::string text) {
    char sep = DecimalSeparator();
    if (std::optional<long double> v = ParseSimple(text, sep)) return *v;
    for (char& c : text)
        if (c == sep) c = '.';
    long double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

char DecimalSeparator() {
    if (gDecimalPoint) return gDecimalPoint;
#if defined(__unix__)
    // nl_langinfo reads the locale without localeconv's shared result, so threads may ask
    // at once
    const char* dp = nl_langinfo(RADIXCHAR);
#else
    const std::lconv* lc = std::localeconv();
    const char* dp = lc ? lc->decimal_point : nullptr;
#endif
    // A separator that could be read as part of a number's text falls back to the point.
    if (!dp || dp[0] == 0 || dp[1] != 0 || (dp[0] >= '0' && dp[0] <= '9') || dp[0] == 'E' ||
        dp[0] == 'e' || dp[0] == '+' || dp[0] == '-' || (unsigned char)dp[0] >= 0x80)
        return '.';
    return dp[0];
}

TDecimalPointScope::TDecimalPointScope(char point) : FOuter(gDecimalPoint) {
    if (point != 0 && point != '.' && point != ',')
        throw std::invalid_argument("decimal point must be '.' or ','");
    gDecimalPoint = point;
}

TDecimalPointScope::~TDecimalPointScope() {
    gDecimalPoint = FOuter;
}

std::string FormatGeneral(long double value, int digits) {
    return surface::GeneralNumber(value, digits, DecimalSeparator());
}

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
    std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (int(e.size()) < minExpDigits) e.insert(0, std::size_t(minExpDigits) - e.size(), '0');
    return s + e;
}

// ---------------------------------------------------------------------------------------------
// TExprSimple

TTexTextBox TexTextBox(TCanvas& canvas, std::u32string_view chars, int axis) {
    surface::TTextMetrics cell = canvas.GetTextMetrics();
    TTexTextBox box;
    if (chars.empty()) {
        box.Ascent = std::max(cell.Ascent, axis);
        box.Depth = cell.Descent;
    } else {
        int ink = 0;
        box.Ascent = axis;
        for (char32_t ch : chars) {
            surface::TGlyphMetrics gm;
            if (!canvas.GetGlyphMetrics(ch, gm) || gm.BlackBoxY <= 0) continue;
            ink = std::max(ink, gm.OriginY);
            box.Depth = std::max(box.Depth, gm.BlackBoxY - gm.OriginY);
        }
        box.Ascent = std::max(box.Ascent, ink);
        box.InkTop = box.Ascent - ink;
    }
    box.CellTop = box.Ascent - cell.Ascent;
    return box;
}

TExprSimple::TExprSimple(std::string content) : FContent(std::move(content)) {}

std::u32string TExprSimple::TexChars() const {
    std::u32string chars;
    for (unsigned char b : FContent)
        chars += surface::Cp1251ToUnicode(b);
    return chars;
}

TTexTextBox TExprSimple::TexBox() {
    if (FToChange & tcOwn10) {
        int axis = TexAxis();
        FTexBox = TexTextBox(Surface(), TexChars(), axis);
        FToChange &= ~std::uint32_t(tcOwn10);
    }
    return FTexBox;
}

int TExprSimple::CalcMidLine(bool lowerSide) {
    if (!TexLook()) return TExprClass::CalcMidLine(lowerSide);
    TTexTextBox box = TexBox();
    int up = box.Ascent - TexAxis();
    return lowerSide ? up - (box.Ascent + box.Depth - 1) : up;
}

int TExprSimple::LeftOverhang() {
    surface::TABC abc;
    if (!FContent.empty() && Canvas()->GetCharABCWidths(FirstChar(FContent), abc) && abc.A < 0)
        return abc.A;
    return 0;
}

int TExprSimple::CalcWidth() {
    TCanvas& c = Surface();
    int w = c.TextWidth(FContent);
    if (FContent.empty()) return w;
    surface::TABC abc;
    if (c.GetCharABCWidths(FirstChar(FContent), abc) && abc.A < 0) w -= abc.A;
    if (c.GetCharABCWidths(LastChar(FContent), abc) && abc.C < 0) w -= abc.C;
    return w;
}

int TExprSimple::CalcHeight() {
    if (TexLook()) {
        TTexTextBox box = TexBox();
        return box.Ascent + box.Depth;
    }
    return Surface().TextHeight(FContent);
}

void TExprSimple::Paint(int x, int y) {
    if (FContent.empty()) return;
    if (TexLook()) y += TexBox().CellTop;
    TCanvas& c = Surface();
    x -= LeftOverhang();
    c.TextOut(x, y, FContent);
}

int TExprSimple::CalcCapDY() {
    if (TexLook()) return TexBox().InkTop;
    return Round(CapDYFactor(FirstChar(FContent)) * RY());
}

// ---------------------------------------------------------------------------------------------
// TExprVar

char32_t MathItalic(char32_t ch) {
    struct TRun {
        char32_t From, To, Italic;
    };
    // Mathematical Alphanumeric Symbols: the italic Latin and Greek blocks, and the letters
    // Unicode had before them
    static constexpr TRun kRuns[] = {
        {U'A', U'Z', 0x1D434},     {U'a', U'z', 0x1D44E},   {0x3B1, 0x3C9, 0x1D6FC},
        {0x3F5, 0x3F5, 0x1D716},   {0x3D1, 0x3D1, 0x1D717}, {0x3F0, 0x3F0, 0x1D718},
        {0x3D5, 0x3D5, 0x1D719},   {0x3F1, 0x3F1, 0x1D71A}, {0x3D6, 0x3D6, 0x1D71B},
        {0x2202, 0x2202, 0x1D715}, {0x131, 0x131, 0x1D6A4}, {0x237, 0x237, 0x1D6A5},
    };
    if (ch == U'h') return 0x210E;
    // h with a stroke is the face's Planck constant over two pi, as unicode-math sets \hbar
    if (ch == 0x127) return 0x210F;
    for (const TRun& r : kRuns)
        if (ch >= r.From && ch <= r.To) return r.Italic + (ch - r.From);
    return ch;
}

bool TExprVar::MathLetters() const {
    if (!TexLook() || Content().empty()) return false;
    for (unsigned char b : Content())
        if (!std::isalnum(b) || b >= 0x80) return false;
    return true;
}

void TExprVar::AssignCanvasFont() {
    TFont& f = Canvas()->Font;
    f.Assign(Font());
    // the TeX look's empty text, a strut of the line, is the math face's own cell
    if (!TexLook() || (!Content().empty() && !MathLetters()))
        f.SetStyle(f.Style() | surface::fsItalic);
    f.SetColor(GetColor());
}

std::u32string TExprVar::TexChars() const {
    if (!MathLetters()) return TExprSimple::TexChars();
    std::u32string chars;
    for (unsigned char b : Content())
        chars += MathItalic(b);
    return chars;
}

void TExprVar::Paint(int x, int y) {
    if (!MathLetters()) return TExprSimple::Paint(x, y);
    y += TexBox().CellTop;
    TCanvas& c = Surface();
    long long pen = x;
    for (unsigned char b : Content()) {
        if (pen > INT_MAX) break;
        char32_t ch = MathItalic(b);
        c.TextOutW(int(pen), y, ch);
        pen += c.TextExtentW(ch).cx;
    }
}

int TExprVar::ItalicCorrection() {
    return Round(Surface().ItalicCorrection(MathItalic(LastChar(Content()))));
}

int TExprVar::CalcWidth() {
    if (!MathLetters()) return TExprSimple::CalcWidth();
    TCanvas& c = Surface();
    long long width = 0;
    for (unsigned char b : Content())
        width = std::min<long long>(width + c.TextExtentW(MathItalic(b)).cx, INT_MAX);
    return int(std::min<long long>(width + ItalicCorrection(), INT_MAX));
}

int TExprVar::CalcPowerXPos() {
    if (MathLetters()) return Width();
    return Width() + Round(Lookup(kPowerShift, LastChar(Content()), 0) * RX());
}

int TExprVar::CalcIndexXPos() {
    if (MathLetters()) return Width() - ItalicCorrection();
    return Width() - Round(Lookup(kIndexShift, LastChar(Content()), 3) * RX());
}

void TExprVar::CalcCapDX(int& left, int& right) {
    if (MathLetters()) {
        left = right = 0;
        return;
    }
    left = Round(Lookup(kCapDXLeft, FirstChar(Content()), 0) * RX());
    right = Round(Lookup(kCapDXRight, LastChar(Content()), 0) * RX());
}

// ---------------------------------------------------------------------------------------------
// TExprFuncName

bool TExprFuncName::ArgAlwaysBracketed() {
    return false;
}

bool TExprFuncName::TexWords() const {
    return TexLook() && Content().find(' ') != std::string::npos;
}

int TExprFuncName::ThinSpace() {
    return Round(Surface().Em() * 3 / 18);
}

int TExprFuncName::CalcWidth() {
    if (!TexWords()) return TExprSimple::CalcWidth();
    long long w = 0;
    std::string_view rest = Content();
    for (std::size_t blank; (blank = rest.find(' ')) != std::string_view::npos;) {
        w += Surface().TextWidth(rest.substr(0, blank)) + ThinSpace();
        rest.remove_prefix(blank + 1);
    }
    return int(std::min<long long>(w + Surface().TextWidth(rest), INT_MAX));
}

void TExprFuncName::Paint(int x, int y) {
    if (!TexWords()) {
        TExprSimple::Paint(x, y);
        return;
    }
    y += TexBox().CellTop;
    std::string_view rest = Content();
    for (;;) {
        std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        Surface().TextOut(x, y, word);
        if (blank == std::string_view::npos) return;
        x += Surface().TextWidth(word) + ThinSpace();
        rest.remove_prefix(blank + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// TExprNumber

// The stored value is primed to differ from the given one so that SetValue formats.
TExprNumber::TExprNumber(TDeferFormat, long double value, bool expForm)
    : FValue(value != 0 ? 0 : 1), FExpForm(expForm) {}

TExprNumber::TExprNumber(long double value, bool expForm)
    : TExprNumber(TDeferFormat{}, value, expForm) {
    SetValue(value);
}

void TExprNumber::SetValue(long double value) {
    if (value == FValue) return;
    FValue = value;
    Format();
    MarkStale(tcWidth | tcHeight | tcCapDY);
}

void TExprNumber::Format() {
    if (!std::isfinite(FValue)) {
        FMantissa = FormatGeneral(FValue);
        FExponent.clear();
        return;
    }
    std::string text = FormatNumber();
    std::size_t e = text.find('E');
    FMantissa = FormatGeneral(ParseReal(text.substr(0, e)));
    if (e == std::string::npos) {
        FExponent.clear();
        return;
    }
    std::string exp = text.substr(e + 1);
    if (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
    std::size_t zeros = 0;
    while (zeros + 1 < exp.size() && exp[zeros] == '0')
        ++zeros;
    FExponent = exp.substr(zeros);
}

std::string TExprNumber::FormatNumber() {
    if (FExpForm) return FormatScientific(FValue, 14, 1);
    return FormatGeneral(FValue, 15);
}

std::string TExprNumber::BaseText() const {
    if (FMantissa == "1") return "10";
    return FMantissa + "\xB7"
                       "10";
}

int TExprNumber::CalcWidth() {
    TCanvas& c = Surface();
    if (FExponent.empty()) return c.TextWidth(FMantissa);
    int w = c.TextWidth(BaseText());
    c.Font.SetHeight(Round(0.7L * c.Font.Height()));
    return w + c.TextWidth(FExponent);
}

int TExprNumber::CalcHeight() {
    int h = Surface().TextHeight(FMantissa);
    return FExponent.empty() ? h : Round(1.2L * h);
}

int TExprNumber::CalcMidLine(bool lowerSide) {
    if (FExponent.empty()) return TExprClass::CalcMidLine(lowerSide);
    int h = Surface().TextHeight(FMantissa);
    return lowerSide ? -((h - 1) / 2) : Round(0.2L * h) + h / 2;
}

// The exponent is top-aligned with the node; the base text is lowered by a fifth of its
// height so that the exponent stands raised above it.
void TExprNumber::Paint(int x, int y) {
    TCanvas& c = Surface();
    if (FExponent.empty()) {
        c.TextOut(x, y, FMantissa);
        return;
    }
    int h = c.TextHeight(FMantissa);
    std::string base = BaseText();
    c.TextOut(x, y + Round(0.2L * h), base);
    int baseWidth = c.TextWidth(base);
    c.Font.SetHeight(Round(0.7L * c.Font.Height()));
    c.TextOut(x + baseWidth, y, FExponent);
}

int TExprNumber::CalcCapDY() {
    return Round((FExponent.empty() ? 8 : 3) * RY());
}

int TExprNumber::CalcMultFlags() {
    return FValue < 0 ? mfJoinsRight | mfSigned : mfJoinsRight;
}

// ---------------------------------------------------------------------------------------------
// TExprExpNumber

TExprExpNumber::TExprExpNumber(long double value, int precision, int digits, int minExp)
    : TExprNumber(TDeferFormat{}, value, false), FPrecision(precision), FDigits(digits),
      FMinExp(minExp) {
    SetValue(value);
}

std::string TExprExpNumber::FormatNumber() {
    long double v = Value();
    int precision = std::clamp(FPrecision, 2, 18);
    int digits = std::clamp(FDigits, 0, 18);
    if (!std::isfinite(v)) return FormatGeneral(v, precision);
    if (v != 0 && std::log10(std::fabs(v)) <= -(long double)FMinExp)
        return FormatScientific(v, precision, 1);
    long e = Decompose(v, precision).e;
    if (e > precision) return FormatGeneral(v, precision);
    // Rounded to whichever of the two limits keeps fewer digits, padded to exactly `digits`.
    long kept = std::min<long>(digits, precision - e);
    std::optional<std::string> fixed = FixedExact(v, int(kept));
    if (!fixed) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.*Lf", int(kept), v);
        fixed = buf;
    }
    std::string s;
    bool hasPoint = false;
    for (const char* p = fixed->c_str(); *p; ++p) {
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            s += *p;
        } else {
            s += DecimalSeparator();
            hasPoint = true;
        }
    }
    if (digits > kept) {
        if (!hasPoint) s += DecimalSeparator();
        s.append(std::size_t(digits - kept), '0');
    }
    return s;
}

} // namespace mathpic::engine