#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::planner {

// Numbers as the text boxes hold them. The decimal separator is the user's
// locale's ('.' or ','), passed in so that this code never depends on the
// process locale.

// Reads `text` as a number: blanks (spaces, tabs) around it are allowed, then
// an optional sign, digits with at most one decimal separator (at least one
// digit), and an optional exponent (e or E, optional sign, digits). Group
// separators, "inf", "nan", hex and figures beyond the range of a double do
// not read: nullopt for those and for anything else, the empty text included.
std::optional<double> ParseNumber(std::string_view text, char decimalSeparator);

// As ParseNumber, but a figure of that form beyond the range of a double
// reads as infinity when its magnitude is too large and as zero when it is
// too small, either with the figure's sign: "1e400" -> inf, "-1e400" -> -inf,
// "1e-400" -> 0. Everything else reads as ParseNumber reads it ("inf" and
// "nan" do not read).
std::optional<double> ParseNumberSaturating(std::string_view text, char decimalSeparator);

// Writes `value` with at most 15 significant digits, without trailing zeros
// or a trailing separator, with `decimalSeparator` and no group separators:
// 25e6 -> "25000000", 77777777.6875 -> "77777777.6875", 0.5 with ',' -> "0,5".
// Values from 1e15 up and below 1e-4 (in magnitude) use an exponent, as
// "1e+15" and "1e-05", which ParseNumber reads back. Minus zero is "0".
std::string FormatNumber(double value, char decimalSeparator);

// Nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values without a fraction (and NaN, infinities) come back unchanged.
double RoundHalfEven(double value);

// RoundHalfEven into a signed 32-bit integer; nullopt when the rounded value
// lies outside its range or `value` is NaN.
std::optional<std::int32_t> RoundToInt32(double value);

// RoundHalfEven into an unsigned byte; nullopt outside 0 ... 255.
std::optional<std::uint8_t> RoundToByte(double value);

}  // namespace core::planner
