#pragma once

// The simulated bus a program asks for on its command line, without Qt:
//
//   sim::SimulationOptions options{file, logFile, stateFile};   // each may be empty
//   std::string error;
//   auto bus = sim::MakeSimulation(options, clock, error);      // null: error says why
//   ...
//   sim::SaveSimulationState(options.stateFile, *bus, error);   // at exit, with a state file

#include <memory>
#include <string>

#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace sim {

struct SimulationOptions {
  std::string file;       // --simulate=FILE; empty: the default device
  std::string logFile;    // --simulation-log: every request, a line each, as it happens
  std::string stateFile;  // --simulation-state: loaded when it exists
};

// The bus keeps no request in memory (RequestLog::KeepInMemory): a run of any
// length stays the same size; the log file, when asked for, gets every one.
std::unique_ptr<SimBus> MakeSimulation(const SimulationOptions& options, platform::Clock& clock,
                                       std::string& error);

}  // namespace sim
