#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "core/gps/nav_decoder.h"

namespace CLI {
class App;
}

namespace cli {

struct DecodeOptions {
  std::string file;
  bool json = false;
};

// Registers the "decode" subcommand on `app` and adds it to `commands`.
void AddDecodeCommand(CLI::App& app, CommandList& commands);

// Runs the recorded UBX stream through the window's parser and decoder and
// prints one line for each checksum-valid NAV-PVT, NAV-TIMEUTC, NAV-CLOCK and
// NAV-SVINFO frame, in stream order; the FILE "-" is `in`, decoded as it
// comes. kExitOk, or kExitFailed when the file cannot be read (the reason on `err`).
int RunDecode(const DecodeOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// One line (no line break) for one decoded message `name`. `driftSent` is
// what the window would send with command 11 for a NAV-CLOCK event (as if a
// device were connected; LastClockDrift starts at 0 with the stream).
std::string FormatDecodeJson(std::string_view name, const core::gps::GpsEvent& event,
                             std::optional<std::int16_t> driftSent);
std::string FormatDecodeText(std::string_view name, const core::gps::GpsEvent& event,
                             std::optional<std::int16_t> driftSent);

}  // namespace cli
