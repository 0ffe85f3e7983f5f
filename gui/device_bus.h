#pragma once

#include <QString>
#include <memory>

#include "gui/program_options.h"
#include "hid/bus.h"
#include "platform/clock.h"

namespace gui {

// The real HID bus, or the simulated devices when asked for (writing their
// request log to the log file when one is given). Null with an error text
// when the simulation file or the log file cannot be used.
std::unique_ptr<hid::Bus> MakeDeviceBus(const ProgramOptions& options, platform::Clock& clock,
                                        QString& error);

// With --simulate: writes the simulated devices' state to the state file when
// there is one and checks the request log (sim::Simulation::End). True when
// there is nothing to do or all went well.
bool EndSimulation(const ProgramOptions& options, const hid::Bus& bus, QString& error);

// How a window program ends, however it ends (a close, or a termination
// signal once its window is closed): the simulated devices' state goes back
// to the state file and the log is checked (a failure is said, naming
// `program`, and turns a status of 0 into 1); then a signal that was caught
// ends the program by it.
int EndProgram(int status, const ProgramOptions& options, const hid::Bus& bus, const char* program);

}  // namespace gui
