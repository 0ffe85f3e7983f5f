#pragma once

// The simulated bus a program asks for on its command line, without Qt:
//
//   sim::SimulationOptions options{file, logFile, stateFile};   // each may be empty
//   std::string error;
//   auto bus = sim::MakeSimulation(options, clock, error);      // null: error says why
//   ...
//   if (!bus->End(error)) ...                                   // at exit: the state saved, the log checked

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/log_file.h"
#include "sim/sim_bus.h"

namespace sim {

struct SimulationOptions {
  std::string file;       // --simulate=FILE; empty: the default device
  std::string logFile;    // --simulation-log: every request, a line each, as it happens
  std::string stateFile;  // --simulation-state: loaded when it exists, written back by End
};

// How long a run waits for another run on the same state file to end.
inline constexpr std::chrono::seconds kStateLockWait{10};

// The devices of a run, with their state file and their log. From the load of
// the state file to the end of the run, the run holds the lock FILE.lock
// beside it (beside the link's target for a link), so that runs on one state
// file take turns and none loses another's change.
class Simulation final : public SimBus {
 public:
  explicit Simulation(platform::Clock& clock) : SimBus(clock) {}

  // What a program does at its end: writes the state file when there is one,
  // and checks that every line of the log was written. False, with `error`,
  // when either failed (the old state file is then kept as it was).
  bool End(std::string& error) const;

 private:
  friend std::unique_ptr<Simulation> MakeSimulation(const SimulationOptions&, platform::Clock&, std::string&);

  std::filesystem::path m_stateFile;  // after its links; empty: none
  std::unique_ptr<platform::FileLock> m_stateLock;
  std::string m_logName;
  std::shared_ptr<platform::LogFile> m_log;
};

// Null, with `error`, when the simulation file or the state file is wrong, the
// state file is in use for longer than kStateLockWait, or the log cannot be opened.
// The bus keeps no request in memory (RequestLog::KeepInMemory): a run of any
// length stays the same size; the log file, when asked for, gets every one.
std::unique_ptr<Simulation> MakeSimulation(const SimulationOptions& options, platform::Clock& clock,
                                           std::string& error);

}  // namespace sim
