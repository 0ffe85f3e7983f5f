#include "cli/device_options.h"

#include <CLI/CLI.hpp>

#include "hid/hidapi/hidapi_bus.h"
#include "sim/simulation.h"
#include "sim/simulation_state.h"

namespace cli {

void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
  command.add_option("--serial", options.serial,
                     "The device with this serial number (default: the first one)");
  command
      .add_option_function<std::string>(
          "--simulate",
          [&options](const std::string& file) {
            options.simulate = true;
            options.simulationFile = file;
          },
          "Use simulated devices: the default one, or those described in the JSON file (--simulate=FILE)")
      ->expected(0, 1)
      ->default_str("");
  command.add_option("--simulation-log", options.simulationLogFile,
                     "With --simulate: write every request the simulated devices receive to FILE");
  command.add_option(
      "--simulation-state", options.simulationStateFile,
      "With --simulate: load the simulated devices' state from FILE when it exists and write it "
      "back at exit");
  command.add_flag("--json", options.json, "Write JSON lines instead of text");
}

std::string UsageProblem(const DeviceOptions& options) {
  if (options.simulate) return {};
  if (!options.simulationLogFile.empty()) return "--simulation-log needs --simulate";
  if (!options.simulationStateFile.empty()) return "--simulation-state needs --simulate";
  return {};
}

std::unique_ptr<hid::Bus> MakeBus(const DeviceOptions& options, platform::Clock& clock, std::string& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  return sim::MakeSimulation({options.simulationFile, options.simulationLogFile, options.simulationStateFile},
                             clock, error);
}

bool SaveState(const DeviceOptions& options, const hid::Bus& bus, std::string& error) {
  const auto* simulated = dynamic_cast<const sim::SimBus*>(&bus);
  if (options.simulationStateFile.empty() || simulated == nullptr) return true;
  return sim::SaveSimulationState(options.simulationStateFile, *simulated, error);
}

}  // namespace cli
