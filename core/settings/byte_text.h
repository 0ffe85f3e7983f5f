#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core::settings {

// Reads the text of REG or DATA as one unsigned byte:
//   decimal      digits with an optional fraction after `decimalSeparator`
//                ('.' or ',' by the user's locale), rounded to the nearest
//                whole number, a half to the even neighbour ("2.5" -> 2);
//   hexadecimal  &H or &h followed by hex digits ("&H1F", "&h1f").
// Blanks around the number are allowed. std::nullopt for anything else:
// empty, not a number, a sign, or a value above 255 after rounding.
std::optional<std::uint8_t> ParseByteText(std::string_view text, char decimalSeparator);

}  // namespace core::settings
