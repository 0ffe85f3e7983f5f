#include "sim/simulation.h"

#include <cstdio>

#include "sim/sim_config.h"
#include "sim/simulation_state.h"

namespace sim {

std::unique_ptr<SimBus> MakeSimulation(const SimulationOptions& options, platform::Clock& clock,
                                       std::string& error) {
  std::vector<DeviceConfig> devices;
  if (options.file.empty()) {
    devices = DefaultSimulation();
  } else {
    auto loaded = LoadSimulation(options.file, error);
    if (!loaded) return nullptr;
    devices = std::move(*loaded);
  }
  if (!options.stateFile.empty() && !LoadSimulationState(options.stateFile, devices, error)) return nullptr;
  auto bus = std::make_unique<SimBus>(clock);
  AddDevices(*bus, devices);
  // The program never reads its requests back; the log file gets them.
  bus->Log().KeepInMemory(false);

  if (!options.logFile.empty()) {
    // Line-buffered, so that whoever reads the file sees each request at once.
    std::shared_ptr<std::FILE> file(std::fopen(options.logFile.c_str(), "w"), [](std::FILE* f) {
      if (f != nullptr) std::fclose(f);
    });
    if (!file) {
      error = "cannot write " + options.logFile;
      return nullptr;
    }
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    bus->Log().SetSink(
        [file](const Request& request) { std::fprintf(file.get(), "%s\n", ToString(request).c_str()); });
  }
  return bus;
}

}  // namespace sim
