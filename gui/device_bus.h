#pragma once

#include <QString>
#include <memory>

#include "hid/bus.h"
#include "platform/clock.h"

namespace gui {

// The real HID bus, or the simulated devices when asked for. Null with an
// error text when the simulation file cannot be used.
std::unique_ptr<hid::Bus> MakeDeviceBus(bool simulate, const QString& simulationFile, platform::Clock& clock,
                                        QString& error);

}  // namespace gui
