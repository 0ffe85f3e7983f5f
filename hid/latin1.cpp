/*
 * Converts text between Latin-1 and UTF-8, byte by byte; the two functions undo each other for
 * every Latin-1 string.
 */
#include "hid/latin1.h"

namespace hid {

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string text;
  // No Latin-1 byte needs more than two UTF-8 bytes.
  text.reserve(latin1.size() * 2);
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
      // continuation byte.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

std::optional<std::string> Latin1FromUtf8(std::string_view utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      continue;
    }
    // Only the two-byte forms of U+0080..U+00FF: C2 or C3, then a continuation byte.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // 0xC3 0xA9 gives 0xC0 | 0x29, which is 0xE9 again.
    bytes.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
  }
  return bytes;
}

}  // namespace hid
