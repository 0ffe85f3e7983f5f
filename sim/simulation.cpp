/*
 * Assembles a run's bus from its options and closes the run down. MakeSimulation gets the devices,
 * takes the state file's lock, loads the saved state over them, adds them to the bus and connects
 * the log. End saves the state and reports a log fault.
 */
#include "sim/simulation.h"

#include "platform/file_replace.h"
#include "platform/utf8_path.h"
#include "sim/sim_config.h"
#include "sim/simulation_state.h"

namespace sim {

bool Simulation::End(std::string& error) const {
  std::string problems;
  // A failed save does not stop the log check; two problems are joined with "; ".
  if (!m_stateFile.empty() && !SaveSimulationState(m_stateFile, *this, error)) problems = error;
  if (m_log) {
    if (const std::string fault = m_log->Fault(); !fault.empty()) {
      problems += (problems.empty() ? "" : "; ") + m_logName + ": " + fault +
                  " (the requests from then on are missing from it)";
    }
  }
  error = problems;
  return problems.empty();
}

std::unique_ptr<Simulation> MakeSimulation(const SimulationOptions& options, platform::Clock& clock,
                                           std::string& error) {
  std::vector<DeviceConfig> devices;
  if (options.file.empty()) {
    devices = DefaultSimulation();
  } else {
    auto loaded = LoadSimulation(platform::PathFromUtf8(options.file), error);
    if (!loaded) return nullptr;
    devices = std::move(*loaded);
  }
  auto bus = std::make_unique<Simulation>(clock);
  if (!options.stateFile.empty()) {
    const auto target = platform::FollowLinks(platform::PathFromUtf8(options.stateFile), error);
    if (!target) {
      error = options.stateFile + ": " + error;
      return nullptr;
    }
    std::filesystem::path lockFile = *target;
    lockFile += ".lock";
    // Taken before the state is read and kept in the bus, so an early return below releases it
    // with the bus.
    bus->m_stateLock = platform::FileLock::Take(lockFile, kStateLockWait, clock, error);
    if (!bus->m_stateLock) {
      error = platform::Utf8Text(lockFile) + ": " + error;
      return nullptr;
    }
    if (!LoadSimulationState(*target, devices, error)) return nullptr;
    bus->m_stateFile = *target;
  }
  // Only now, since LoadSimulationState changes the configs and not the bus.
  AddDevices(*bus, devices);
  // The program never reads its requests back; the log file gets them.
  bus->Log().KeepInMemory(false);

  if (!options.logFile.empty()) {
    bus->m_log = platform::LogFile::Open(platform::PathFromUtf8(options.logFile), error);
    if (!bus->m_log) {
      error = options.logFile + ": " + error;
      return nullptr;
    }
    bus->m_logName = options.logFile;
    // The sink shares ownership of the log, so the file stays open as long as the sink exists.
    bus->Log().SetSink([log = bus->m_log](const Request& request) { log->WriteLine(ToString(request)); });
  }
  return bus;
}

}  // namespace sim
