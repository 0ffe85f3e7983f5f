/*
 * Turns typed text into a byte by trimming it, picking the hexadecimal or decimal reader from its
 * prefix, and testing the range once at the end. Both readers saturate while they accumulate, so a
 * long run of digits cannot wrap round to a valid byte. Every failure comes back as nullopt,
 * without a reason.
 */
#include "core/settings/byte_text.h"

namespace core::settings {

namespace {

constexpr unsigned kMaxByte = 255;
// Values are accumulated only up to here; anything larger is out of range anyway.
constexpr unsigned kSaturation = 1000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<unsigned> HexDigit(char c) {
  if (IsDigit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// With value at most 1000, the largest step is 1000 * 16 + 15 = 16015, so nothing overflows before
// the cap. A capped value stays capped, as even a following 0 gives at least 10000.
unsigned Accumulate(unsigned value, unsigned base, unsigned digit) {
  const unsigned next = value * base + digit;
  return next > kSaturation ? kSaturation : next;
}

// `digits` follows "&H".
std::optional<unsigned> ParseHex(std::string_view digits) {
  // Without this test a bare "&H" would read as 0.
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    const auto digit = HexDigit(c);
    if (!digit) return std::nullopt;
    value = Accumulate(value, 16, *digit);
  }
  return value;
}

// Exact rounding on the digits, halves to even, so no binary fraction can
// tip a value like 2.5 either way.
std::optional<unsigned> ParseDecimal(std::string_view text, char decimalSeparator) {
  std::size_t i = 0;
  unsigned whole = 0;
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    whole = Accumulate(whole, 10, static_cast<unsigned>(text[i] - '0'));
    anyDigit = true;
  }

  unsigned firstFraction = 0;
  bool restNonZero = false;
  if (i < text.size() && text[i] == decimalSeparator) {
    ++i;
    const std::size_t fractionStart = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      const auto digit = static_cast<unsigned>(text[i] - '0');
      if (i == fractionStart) {
        firstFraction = digit;
      } else if (digit != 0) {
        // Later digits matter only for being nonzero: they tell 2.5 from 2.51.
        restNonZero = true;
      }
      anyDigit = true;
    }
  }
  // One digit on either side of the separator is enough, so "5." and ".5" pass but "." does not.
  // Any character left over, such as an inner blank or a second separator, keeps i short of the
  // end.
  if (!anyDigit || i != text.size()) return std::nullopt;

  // An exact half rounds up only from an odd whole: 2.5 gives 2, 3.5 gives 4, while 2.51 gives 3.
  const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1));
  return roundUp ? whole + 1 : whole;
}

}  // namespace

std::optional<std::uint8_t> ParseByteText(std::string_view text, char decimalSeparator) {
  text = Trim(text);
  std::optional<unsigned> value;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    value = ParseHex(text.substr(2));
  } else {
    value = ParseDecimal(text, decimalSeparator);
  }
  // The test comes after rounding: "255.4" gives 255, but "255.5" has become 256 and is refused.
  if (!value || *value > kMaxByte) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

}  // namespace core::settings
