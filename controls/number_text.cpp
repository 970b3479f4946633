/*
 * Formats doubles as text and reads decimal text back, with a point as the separator. ParseDecimal
 * first checks the whole text against its own grammar, then lets from_chars convert the unsigned
 * part, and finally sorts range errors into zero or refusal.
 */
#include "controls/number_text.h"

#include "surface/general_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace mathpic::controls {

namespace {

constexpr int SignificantDigits = 15;

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

} // namespace

std::string FormatGeneral(double value) {
    return surface::GeneralNumber(value, SignificantDigits, '.');
}

// Leading spaces and tabs are skipped, but anything after the number, even a space, refuses the
// text.
std::optional<double> ParseDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The grammar is checked here so that from_chars never sees "inf", "nan" or hex forms.
    std::size_t start = pos;
    // Counted on both sides of the point together, so "5." and ".5" pass while "." alone is
    // refused.
    std::size_t mantissaDigits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++mantissaDigits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        std::size_t expDigits = 0;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    double value = 0;
    // from_chars accepts no leading plus, so it starts after the sign, which is put back on the
    // result; "-0" therefore gives -0.0.
    auto res =
        std::from_chars(text.data() + start, text.data() + pos, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on a range error; tell underflow from overflow by
        // the size of a value read with a clamped exponent.
        std::string_view body = text.substr(start, pos - start);
        std::size_t e = body.find_first_of("eE");
        std::string_view mant = body.substr(0, e);
        bool allZero = mant.find_first_of("123456789") == std::string_view::npos;
        if (allZero) return negative ? -0.0 : 0.0;
        long long exp10 = 0;
        if (e != std::string_view::npos) {
            std::string_view ex = body.substr(e + 1);
            bool expNeg = !ex.empty() && ex.front() == '-';
            if (!ex.empty() && (ex.front() == '-' || ex.front() == '+')) ex.remove_prefix(1);
            for (char ch : ex) {
                exp10 = exp10 * 10 + (ch - '0');
                // Stops long before exp10 could overflow, however many digits the exponent has.
                if (exp10 > 100000) break;
            }
            if (expNeg) exp10 = -exp10;
        }
        // Position of the first significant digit relative to the point.
        std::size_t point = mant.find('.');
        std::size_t intLen = point == std::string_view::npos ? mant.size() : point;
        std::size_t first = mant.find_first_of("123456789");
        // lead is the power of ten that goes with a mantissa written as 0.d: "12.5" gives 2, and
        // "0.005" gives -(4 - 1 - 1) = -2.
        long long lead = first < intLen ? static_cast<long long>(intLen - first)
                                        : -static_cast<long long>(first - intLen - 1);
        // "1e-400" gives 1 - 400 = -399 and becomes a zero with the sign kept; "1e400" gives 401
        // and is refused as too large.
        if (lead + exp10 <= 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != text.data() + pos) return std::nullopt;
    return negative ? -value : value;
}

} // namespace mathpic::controls
