/*
 * Picks the real or the simulated HID bus at start-up and winds the simulation up at exit. Both
 * ends read the same options: the caller keeps the bus from MakeDeviceBus and hands it to
 * EndProgram, which runs EndSimulation on it before the exit status is settled.
 */
#include "gui/device_bus.h"

#include <cstdio>

#include "gui/file_chooser.h"
#include "hid/hidapi/hidapi_bus.h"
#include "platform/termination_signals.h"
#include "sim/simulation.h"

namespace gui {

std::unique_ptr<hid::Bus> MakeDeviceBus(const ProgramOptions& options, platform::Clock& clock,
                                        QString& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  std::string simulationError;
  auto bus = sim::MakeSimulation(
      {LocalPath(options.simulationFile).string(), LocalPath(options.simulationLogFile).string(),
       LocalPath(options.simulationStateFile).string()},
      clock, simulationError);
  if (!bus) error = QString::fromStdString(simulationError);
  return bus;
}

bool EndSimulation(const ProgramOptions& options, const hid::Bus& bus, QString& error) {
  // Null for a bus that is not a simulation, which then counts as a success with nothing to write.
  const auto* simulation = dynamic_cast<const sim::Simulation*>(&bus);
  if (!options.simulate || simulation == nullptr) return true;
  std::string endError;
  if (simulation->End(endError)) return true;
  error = QString::fromStdString(endError);
  return false;
}

int EndProgram(int status, const ProgramOptions& options, const hid::Bus& bus, const char* program) {
  QString error;
  if (!EndSimulation(options, bus, error)) {
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(error));
    if (status == 0) status = 1;
  }
  // Comes last, since the state must be written before the signal ends the process.
  if (const int signal = platform::termination_signals::Caught())
    platform::termination_signals::EndBySignal(signal);
  return status;
}

}  // namespace gui
