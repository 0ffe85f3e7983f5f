#include "gui/device_bus.h"

#include "hid/hidapi/hidapi_bus.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"

namespace gui {

std::unique_ptr<hid::Bus> MakeDeviceBus(bool simulate, const QString& simulationFile, platform::Clock& clock,
                                        QString& error) {
  if (!simulate) return std::make_unique<hid::HidapiBus>();
  std::vector<sim::DeviceConfig> devices;
  if (simulationFile.isEmpty()) {
    devices = sim::DefaultSimulation();
  } else {
    std::string loadError;
    auto loaded = sim::LoadSimulation(simulationFile.toStdString(), loadError);
    if (!loaded) {
      error = QString::fromStdString(loadError);
      return nullptr;
    }
    devices = std::move(*loaded);
  }
  auto bus = std::make_unique<sim::SimBus>(clock);
  for (auto& device : devices) bus->Add(std::move(device));
  return bus;
}

}  // namespace gui
