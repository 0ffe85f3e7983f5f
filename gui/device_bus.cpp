#include "gui/device_bus.h"

#include "hid/hidapi/hidapi_bus.h"
#include "sim/simulation.h"
#include "sim/simulation_state.h"

namespace gui {

std::unique_ptr<hid::Bus> MakeDeviceBus(const ProgramOptions& options, platform::Clock& clock,
                                        QString& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  std::string simulationError;
  auto bus =
      sim::MakeSimulation({options.simulationFile.toStdString(), options.simulationLogFile.toStdString(),
                           options.simulationStateFile.toStdString()},
                          clock, simulationError);
  if (!bus) error = QString::fromStdString(simulationError);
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
