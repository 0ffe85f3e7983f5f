// The simulation file (--simulate=FILE): any bytes are refused with a short
// reason or give devices that the simulated bus serves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto devices = sim::ParseSimulation(text, "/nonexistent", error);
  if (!devices) {
    // A refusal says why, in a line of bounded length.
    if (error.empty() || error.size() > 1000 || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  platform::ManualClock clock;
  sim::SimBus bus(clock);
  sim::AddDevices(bus, *devices);
  for (const auto& info : bus.Enumerate()) {
    auto device = bus.Open(info.path);
    if (!device.device) continue;
    std::uint8_t report[4097] = {};
    device.device->GetFeatureReport(report);
    clock.Advance(std::chrono::milliseconds(30));
    device.device->ReadInputReports(report);
    device.device->SerialNumberString();
  }
  return 0;
}
