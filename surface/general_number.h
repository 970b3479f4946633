#pragma once
// The general form of a number as printf's %G writes it, but with the point given instead of
// the locale's: at most `digits` significant digits (1 to 18), trailing zeros and a needless
// point left out, and the exponent form (5E-5, 1.5E20) only for magnitudes below 0.0001 or
// with more digits before the point; infinities and NaN give "INF", "-INF" and "NAN". A header
// alone and free of Qt, so that the engine and the computations that depend on nothing share it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace mathpic::surface {

inline std::string GeneralNumber(long double value, int digits, char point) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    digits = std::clamp(digits, 1, 18);
    // to_chars never looks at the locale: "d.ddde+XX", already rounded to the digits
    char buf[64];
    auto written =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    std::string_view sci(buf, std::size_t(written.ptr - buf));
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const std::size_t e = sci.find('e');
    std::string significant;
    for (char ch : sci.substr(0, e))
        if (ch >= '0' && ch <= '9') significant += ch;
    while (significant.size() > 1 && significant.back() == '0')
        significant.pop_back();
    std::string_view power = sci.substr(e + 1);
    const bool below = power.front() == '-';
    power.remove_prefix(1); // the sign, always written
    int exponent = 0;
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    if (below) exponent = -exponent;

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= digits) {
        out += significant[0];
        if (significant.size() > 1) {
            out += point;
            out += significant.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += point;
        out.append(std::size_t(-exponent - 1), '0');
        return out + significant;
    }
    const std::size_t whole = std::size_t(exponent) + 1;
    if (significant.size() <= whole) {
        out += significant;
        out.append(whole - significant.size(), '0');
        return out;
    }
    out += significant.substr(0, whole);
    out += point;
    return out + significant.substr(whole);
}

} // namespace mathpic::surface
