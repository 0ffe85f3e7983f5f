#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace sim {

// How a program was asked to simulate: the devices' file (empty: the default
// device) and the file that receives the request log (empty: none).
struct SimulationRequest {
  std::string file;
  std::string logFile;
};

// The simulated bus the request describes, its log written to the log file a
// line per request as it happens. Null, with `error` saying why, when either
// file cannot be used.
std::unique_ptr<SimBus> StartSimulation(const SimulationRequest& request, platform::Clock& clock,
                                        std::string& error);

}  // namespace sim
