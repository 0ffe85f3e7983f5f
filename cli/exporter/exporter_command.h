#pragma once

#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/device_options.h"

namespace CLI {
class App;
}

namespace cli::exporter {

// Loopback: a port opened to the network is the user's choice.
inline constexpr const char* kDefaultListen = "127.0.0.1:9572";

struct ExporterOptions {
  DeviceOptions device;  // --serial: serve that device only
  std::string listen = kDefaultListen;
};

// Registers the "exporter" subcommand on `app` and adds it to `commands`.
void AddExporterCommand(CLI::App& app, CommandList& commands);

// Serves the metrics of every attached device over HTTP until SIGINT, SIGTERM
// or SIGHUP, then closes each device as the window's close does and ends by
// that signal. The first line on `out` is the address of the metrics.
// Returns only when it could not start or the simulation's state could not
// be saved: the exit status, with the reason on `err`.
int RunExporter(const ExporterOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli::exporter
