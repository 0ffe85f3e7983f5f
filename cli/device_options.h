#pragma once

#include <memory>
#include <string>

#include "hid/bus.h"
#include "platform/clock.h"

namespace CLI {
class App;
}

namespace cli {

// The options of a command that talks to a device.
struct DeviceOptions {
  std::string serial;  // empty: the first device
  bool simulate = false;
  std::string simulationFile;       // --simulate=FILE
  std::string simulationLogFile;    // --simulation-log FILE
  std::string simulationStateFile;  // --simulation-state FILE
  bool json = false;
};

// --serial, --simulate[=FILE], --simulation-log, --simulation-state and --json on `command`.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options);

// What is wrong with the options as a whole ("--simulation-log needs
// --simulate"); empty when nothing.
std::string UsageProblem(const DeviceOptions& options);

// The real HID bus, or the simulated devices the options ask for; null with
// `error` when the simulation cannot be set up.
std::unique_ptr<hid::Bus> MakeBus(const DeviceOptions& options, platform::Clock& clock, std::string& error);
// With --simulation-state: writes the simulated devices' state back.
bool SaveState(const DeviceOptions& options, const hid::Bus& bus, std::string& error);

}  // namespace cli
