#pragma once
// Locale-free conversions between doubles and decimal text, shared by the numeric entry field
// and the computations that write numbers into formula texts.
#include <optional>
#include <string>
#include <string_view>

namespace mathpic::controls {

// General form with at most 15 significant digits: trailing zeros and a needless point left
// out, "." as the decimal point, and the exponent form (5E-5, 1.5E20) only for magnitudes below
// 0.0001 or with more than 15 digits before the point. Infinities and NaN give "INF", "-INF"
// and "NAN".
std::string FormatGeneral(double value);

// Reads a decimal number: leading blanks, an optional sign, digits with an optional ".", an
// optional exponent; the whole rest of the text must be consumed. Values outside the range of
// doubles are refused; values too small to represent read as zero.
std::optional<double> ParseDecimal(std::string_view text);

} // namespace mathpic::controls