#include "config/planner/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace config::planner {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text, char decimalSeparator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  // Check the grammar here and hand from_chars a '.'-separated copy: from_chars
  // is locale-independent but knows only '.', and would also take "inf".
  std::string canonical;
  canonical.reserve(text.size());
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    canonical += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == decimalSeparator) {
    canonical += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      canonical += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    canonical += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      canonical += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0.0;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // Overflow and underflow (result_out_of_range) do not read either.
  if (end != last || error != std::errc()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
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

}  // namespace config::planner
