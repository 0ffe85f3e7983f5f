#include "core/planner/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace core::planner {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A text of the number form, read: its value, or for a figure beyond the
// range of a double the side it lies on (its magnitude above the largest
// double, or nonzero below the smallest).
struct Reading {
  enum class Range { Inside, Above, Below };
  Range range = Range::Inside;
  bool negative = false;
  double value = 0.0;  // with its sign; only for Inside
};

std::optional<Reading> Read(std::string_view text, char decimalSeparator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  // Check the grammar here and hand from_chars a '.'-separated copy: from_chars
  // is locale-independent but knows only '.', and would also take "inf".
  std::string canonical;
  canonical.reserve(text.size());
  std::size_t i = 0;
  Reading reading;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    reading.negative = text[i] == '-';
    ++i;
  }
  // Counted to find the decimal position of the first nonzero digit, which
  // tells which way a figure beyond the range lies.
  std::int64_t integerDigits = 0;
  std::int64_t leadingZeros = 0;
  bool nonzero = false;
  std::size_t digits = 0;
  const auto takeDigit = [&](bool integerPart) {
    const char c = text[i++];
    canonical += c;
    ++digits;
    if (integerPart) ++integerDigits;
    if (c != '0') nonzero = true;
    if (!nonzero) ++leadingZeros;
  };
  while (i < text.size() && IsDigit(text[i])) takeDigit(true);
  if (i < text.size() && text[i] == decimalSeparator) {
    canonical += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) takeDigit(false);
  }
  if (digits == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    canonical += 'e';
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      canonical += text[i++];
    }
    std::size_t exponentDigits = 0;
    constexpr std::int64_t kExponentCap = 1'000'000'000'000;  // far beyond any double, and any text length
    while (i < text.size() && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
      canonical += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0.0;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return std::nullopt;
  if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
    // Only a nonzero figure is out of range, and only far from 1: the sign
    // of the first nonzero digit's decimal position says which way.
    const std::int64_t position = integerDigits - leadingZeros - 1 + exponent;
    reading.range = position >= 0 ? Reading::Range::Above : Reading::Range::Below;
    return reading;
  }
  if (error != std::errc()) return std::nullopt;
  reading.value = reading.negative ? -value : value;
  return reading;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text, char decimalSeparator) {
  const auto reading = Read(text, decimalSeparator);
  // Figures beyond the range of a double do not read.
  if (!reading || reading->range != Reading::Range::Inside) return std::nullopt;
  return reading->value;
}

std::optional<double> ParseNumberSaturating(std::string_view text, char decimalSeparator) {
  const auto reading = Read(text, decimalSeparator);
  if (!reading) return std::nullopt;
  const double sign = reading->negative ? -1.0 : 1.0;
  switch (reading->range) {
    case Reading::Range::Inside:
      return reading->value;
    case Reading::Range::Above:
      return sign * std::numeric_limits<double>::infinity();
    case Reading::Range::Below:
      return sign * 0.0;
  }
  return std::nullopt;
}

std::string FormatNumber(double value, char decimalSeparator) {
  if (value == 0.0) return "0";  // also minus zero
  // %.15g: 15 significant digits, trailing zeros dropped, an exponent from
  // 1e15 up and below 1e-4. to_chars does this without the process locale.
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (error != std::errc()) return {};
  std::string text(buffer, end);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  // Exact: below and value share their exponent range, so the difference is
  // representable.
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1.0;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<std::int32_t> RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::optional<std::uint8_t> RoundToByte(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= 0.0 && rounded <= 255.0)) return std::nullopt;
  return static_cast<std::uint8_t>(rounded);
}

}  // namespace core::planner
