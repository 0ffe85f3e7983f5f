#pragma once

#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/device_options.h"

namespace CLI {
class App;
}

namespace cli {

struct GpsForwardOptions {
  DeviceOptions device;
  bool pty = false;
  std::string link;    // with pty: a symbolic link to it
  std::string listen;  // ADDRESS:PORT
};

// Registers the "gps-forward" subcommand on `app` and adds it to `commands`.
void AddGpsForwardCommand(CLI::App& app, CommandList& commands);

// Opens the device as the window does and forwards its receiver's valid UBX
// frames to a pseudo-terminal or to TCP clients until SIGINT, SIGTERM or
// SIGHUP, then closes as the window's close does and ends by that signal.
// The first line on `out` names where the frames go. Returns only when it
// could not start: kExitFailed with the reason on `err`.
int RunGpsForward(const GpsForwardOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli
