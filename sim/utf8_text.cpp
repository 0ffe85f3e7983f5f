/*
 * Decodes UTF-8 into UTF-16 code units and passes these through the HID string rule to get the
 * text a program would read.
 */
#include "sim/utf8_text.h"

#include "hid/string_rule.h"

namespace sim {

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string units;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u, extra = 3;
    } else {
      units.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text is invalid, and its missing bytes are not read.
    bool valid = i + extra < text.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      units.push_back(u'\uFFFD');
      // Skips the lead byte alone, so the bytes after it are judged afresh: E2 82 at the end gives
      // two U+FFFD.
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      // Makes a surrogate pair: U+1F600 leaves F600, which gives D83D and DE00.
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  return units;
}

std::string DescriptorText(std::string_view text) {
  const std::u16string units = Utf16FromUtf8(text);
  return hid::TextFromCodeUnits(std::u16string_view(units));
}

}  // namespace sim
