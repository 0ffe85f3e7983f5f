#pragma once

#include <QString>
#include <memory>

#include "backend/device_backend.h"
#include "gui/program_options.h"
#include "platform/clock.h"

namespace gui {

// The devices the options name (the real HID bus, or the simulated devices
// writing their request log to the log file when one is given). Null with an
// error text when the simulation file or the log file cannot be used.
std::unique_ptr<backend::DeviceBackend> MakeDeviceBackend(const ProgramOptions& options,
                                                          platform::Clock& clock, QString& error);

// How a window program ends, however it ends (a close, or a termination
// signal once its window is closed): the simulated devices' state goes back
// to the state file and the log is checked (a failure is said, naming
// `program`, and turns a status of 0 into 1); then a signal that was caught
// ends the program by it.
int EndProgram(int status, const backend::DeviceBackend& devices, const char* program);

}  // namespace gui
