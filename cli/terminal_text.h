#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// Text for a terminal: every control character (C0, DEL, C1) and the
// backslash escaped ("\x1B", "\\"), so that a device's string cannot
// recolour, retitle or forge lines. `utf8` is the programs' own text.
std::string TerminalSafe(std::string_view utf8);

// A device's string (Latin-1 bytes) for a terminal: as UTF-8, escaped.
std::string TerminalText(std::string_view latin1);

// A device's string for JSON output: UTF-8 (the JSON writer escapes controls).
std::string JsonText(std::string_view latin1);

// A window caption (" 1.18", " SIM001") as the command line prints it: the
// caption's one leading space left out.
std::string Trimmed(const std::string& caption);

// The firmware version as the window shows it ("1.18"), trimmed.
std::string FirmwareText(std::uint16_t versionNumber);

}  // namespace cli
