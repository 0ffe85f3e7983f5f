#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hid {

// A string descriptor is read into a 100-byte buffer: at most 50 16-bit code
// units. Each unit gives one character, its low byte (Latin-1), up to the first
// unit whose low byte is zero.
inline constexpr std::size_t kMaxStringCharacters = 50;

template <typename CodeUnit>
std::string TextFromCodeUnits(std::basic_string_view<CodeUnit> units) {
  std::string text;
  for (std::size_t i = 0; i < units.size() && i < kMaxStringCharacters; ++i) {
    const auto low = static_cast<unsigned char>(static_cast<unsigned long>(units[i]) & 0xFFu);
    if (low == 0) break;
    text.push_back(static_cast<char>(low));
  }
  return text;
}

inline std::string TextFromCodeUnits(const wchar_t* units) {
  return units ? TextFromCodeUnits(std::wstring_view(units)) : std::string();
}

}  // namespace hid
