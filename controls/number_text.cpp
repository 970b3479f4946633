#include "controls/number_text.h"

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
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // to_chars never looks at the locale: "d.dddddddddddddde+XX", already rounded to 15 digits.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                             SignificantDigits - 1);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(0, ePos))
        if (IsDigit(ch)) digits += ch;
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= SignificantDigits) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    auto intLen = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
    } else {
        out += digits.substr(0, intLen) + "." + digits.substr(intLen);
    }
    return out;
}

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
                if (exp10 > 100000) break;
            }
            if (expNeg) exp10 = -exp10;
        }
        // Position of the first significant digit relative to the point.
        std::size_t point = mant.find('.');
        std::size_t intLen = point == std::string_view::npos ? mant.size() : point;
        std::size_t first = mant.find_first_of("123456789");
        long long lead = first < intLen ? static_cast<long long>(intLen - first)
                                        : -static_cast<long long>(first - intLen - 1);
        if (lead + exp10 <= 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != text.data() + pos) return std::nullopt;
    return negative ? -value : value;
}

} // namespace mathpic::controls