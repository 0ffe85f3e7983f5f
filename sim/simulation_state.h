#pragma once

// --simulation-state FILE: what the simulated devices hold, kept between runs.
//
//   std::vector<sim::DeviceConfig> devices = ...;     // --simulate or --simulate=FILE
//   if (!sim::LoadSimulationState(state, devices, error)) ...   // before adding them
//   sim::AddDevices(bus, devices);
//   ...
//   sim::SaveSimulationState(state, bus, error);      // at exit
//
// The file is JSON (docs/simulator.md): one entry per device, in the order of
// the bus, with its mode, firmware version, serial number, settings block,
// flash state and whether its configured unplug has happened.

#include <filesystem>
#include <string>
#include <vector>

#include "sim/sim_bus.h"

namespace sim {

// Overlays the state in `file` on `devices`, entry k on device k (entries
// beyond the devices are ignored, devices beyond the entries keep their
// configuration). A missing file changes nothing and is no error. False, with
// `error` naming the file and the fault, when it cannot be read or parsed.
bool LoadSimulationState(const std::filesystem::path& file, std::vector<DeviceConfig>& devices,
                         std::string& error);

// Writes the state of every device of `bus` to `file` (replacing it whole).
bool SaveSimulationState(const std::filesystem::path& file, const SimBus& bus, std::string& error);

}  // namespace sim
