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
// flash state and whether its configured unplug has happened. It is read as
// the simulation file is (platform/user_file.h, a bound on the nesting), and
// every value is checked for its type and range.
//
// sim::Simulation (sim/simulation.h) holds the file's lock from the load to
// the save, so that runs on one state file take turns.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_bus.h"

namespace sim {

// No state file comes near these; past them a file is refused.
inline constexpr std::uintmax_t kMaxSimulationStateBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxStateNesting = 16;  // a valid file needs 3

// Overlays the state in `text` on `devices`, entry k on device k (entries
// beyond the devices are checked and ignored, devices beyond the entries keep
// their configuration). False, with `error` naming the place, the value and
// what was expected, and `devices` unchanged, when anything in it is wrong.
bool ParseSimulationState(std::string_view text, std::vector<DeviceConfig>& devices, std::string& error);

// The state file's text for `devices`, as the bus holds them now (SimBus::Current).
std::string SimulationStateText(const std::vector<DeviceConfig>& devices);

// ParseSimulationState on the file. A missing file changes nothing and is no
// error. False, with `error` starting with the file's name, when it is not a
// regular file of at most kMaxSimulationStateBytes or its text is wrong.
bool LoadSimulationState(const std::filesystem::path& file, std::vector<DeviceConfig>& devices,
                         std::string& error);

// Writes the state of every device of `bus` to `file`, replacing it whole or
// not at all (platform/file_replace.h: through a link to its target, a
// read-only file refused).
bool SaveSimulationState(const std::filesystem::path& file, const SimBus& bus, std::string& error);

}  // namespace sim
