// The real bus with hidapi linked into the program (Windows).
#include "hid/hidapi/hardware_bus.h"
#include "hid/hidapi/hidapi_bus.h"

namespace hid {

HardwareBus MakeHardwareBus() {
  auto bus = std::make_unique<HidapiBus>();
  std::string failure = bus->StartFailure();
  return {std::move(bus), std::move(failure)};
}

}  // namespace hid
