#include "gui/device_bus.h"

#include <cstdio>

#include "hid/hidapi/hidapi_bus.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"
#include "sim/simulation_state.h"

namespace gui {

std::unique_ptr<hid::Bus> MakeDeviceBus(const ProgramOptions& options, platform::Clock& clock,
                                        QString& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  std::vector<sim::DeviceConfig> devices;
  if (options.simulationFile.isEmpty()) {
    devices = sim::DefaultSimulation();
  } else {
    std::string loadError;
    auto loaded = sim::LoadSimulation(options.simulationFile.toStdString(), loadError);
    if (!loaded) {
      error = QString::fromStdString(loadError);
      return nullptr;
    }
    devices = std::move(*loaded);
  }
  std::string stateError;
  if (!sim::LoadSimulationState(options.simulationStateFile.toStdString(), devices, stateError)) {
    error = QString::fromStdString(stateError);
    return nullptr;
  }
  auto bus = std::make_unique<sim::SimBus>(clock);
  for (auto& device : devices) bus->Add(std::move(device));

  if (!options.simulationLogFile.isEmpty()) {
    // Line-buffered, so that whoever reads the file sees each request at once.
    std::shared_ptr<std::FILE> file(std::fopen(qPrintable(options.simulationLogFile), "w"), [](std::FILE* f) {
      if (f != nullptr) std::fclose(f);
    });
    if (!file) {
      error = QStringLiteral("cannot write %1").arg(options.simulationLogFile);
      return nullptr;
    }
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    bus->Log().SetSink([file](const sim::Request& request) {
      std::fprintf(file.get(), "%s\n", sim::ToString(request).c_str());
    });
  }
  return bus;
}

bool SaveSimulationState(const ProgramOptions& options, const hid::Bus& bus, QString& error) {
  const auto* simulated = dynamic_cast<const sim::SimBus*>(&bus);
  if (options.simulationStateFile.isEmpty() || simulated == nullptr) return true;
  std::string saveError;
  if (sim::SaveSimulationState(options.simulationStateFile.toStdString(), *simulated, saveError)) return true;
  error = QString::fromStdString(saveError);
  return false;
}

}  // namespace gui
