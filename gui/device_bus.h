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

// With --simulation-state: writes the simulated devices' state to its file.
// True when there is nothing to write or it was written.
bool SaveSimulationState(const ProgramOptions& options, const hid::Bus& bus, QString& error);

}  // namespace gui
