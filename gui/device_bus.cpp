#include "gui/device_bus.h"

#include "hid/hidapi/hidapi_bus.h"
#include "sim/simulation.h"

namespace gui {

std::unique_ptr<hid::Bus> MakeDeviceBus(const ProgramOptions& options, platform::Clock& clock,
                                        QString& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  std::string reason;
  auto bus = sim::StartSimulation(
      {options.simulationFile.toStdString(), options.simulationLogFile.toStdString()}, clock, reason);
  if (!bus) error = QString::fromStdString(reason);
  return bus;
}

}  // namespace gui
