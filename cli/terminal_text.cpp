/*
 * Turns text into forms fit for a terminal or for JSON, and trims window captions. Device strings
 * become UTF-8 first, so the escaping only has to know UTF-8.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "core/settings/identity_text.h"
#include "hid/latin1.h"

namespace cli {
namespace {

void Escape(unsigned code, std::string& out) {
  // Holds the backslash, the x, two digits and the terminator, so code must stay below 0x100.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
  out += escaped;
}

}  // namespace

std::string TerminalSafe(std::string_view utf8) {
  std::string safe;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      Escape(byte, safe);
    } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
      // The increment consumes the second byte too: C2 9B comes out as \x9B, while C2 A0 is
      // printable and passes unchanged.
      Escape(static_cast<unsigned char>(utf8[++i]), safe);  // U+0080..U+009F, the C1 controls
    } else if (byte == '\\') {
      safe += "\\\\";
    } else {
      safe.push_back(utf8[i]);
    }
  }
  return safe;
}

std::string TerminalText(std::string_view latin1) {
  return TerminalSafe(hid::Utf8FromLatin1(latin1));
}

std::string JsonText(std::string_view latin1) {
  return hid::Utf8FromLatin1(latin1);
}

std::string Trimmed(const std::string& caption) {
  return caption.empty() || caption.front() != ' ' ? caption : caption.substr(1);
}

std::string FirmwareText(std::uint16_t versionNumber) {
  return Trimmed(core::settings::VersionCaption(versionNumber));
}

}  // namespace cli
