#include "sim/simulation.h"

#include <cstdio>

#include "sim/sim_config.h"

namespace sim {

std::unique_ptr<SimBus> StartSimulation(const SimulationRequest& request, platform::Clock& clock,
                                        std::string& error) {
  std::vector<DeviceConfig> devices;
  if (request.file.empty()) {
    devices = DefaultSimulation();
  } else {
    auto loaded = LoadSimulation(request.file, error);
    if (!loaded) return nullptr;
    devices = std::move(*loaded);
  }
  auto bus = std::make_unique<SimBus>(clock);
  AddDevices(*bus, devices);

  if (!request.logFile.empty()) {
    // Line-buffered, so that whoever reads the file sees each request at once.
    std::shared_ptr<std::FILE> file(std::fopen(request.logFile.c_str(), "w"), [](std::FILE* f) {
      if (f != nullptr) std::fclose(f);
    });
    if (!file) {
      error = "cannot write " + request.logFile;
      return nullptr;
    }
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    bus->Log().SetSink(
        [file](const Request& logged) { std::fprintf(file.get(), "%s\n", ToString(logged).c_str()); });
  }
  return bus;
}

}  // namespace sim
