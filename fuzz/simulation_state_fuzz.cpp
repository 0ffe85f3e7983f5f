// The state file (--simulation-state): any bytes are refused with a short
// reason, or give a state that a bus serves and that, saved and loaded again
// through the bus, is the same state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"
#include "sim/simulation_state.h"

namespace {

bool SameState(const sim::DeviceConfig& a, const sim::DeviceConfig& b) {
  return a.mode == b.mode && a.firmwareVersion == b.firmwareVersion && a.serialNumber == b.serialNumber &&
         a.settings == b.settings && a.applicationValid == b.applicationValid &&
         a.flashErased == b.flashErased && a.unplugDone == b.unplugDone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<sim::DeviceConfig> loaded(2);
  std::string error;
  if (!sim::ParseSimulationState(text, loaded, error)) {
    // A refusal says why, in a line of bounded length.
    if (error.empty() || error.size() > 1000 || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  platform::ManualClock clock;
  sim::SimBus bus(clock);
  sim::AddDevices(bus, loaded);
  std::vector<sim::DeviceConfig> current;
  for (sim::SimBus::DeviceId id = 0; id < bus.DeviceCount(); ++id) current.push_back(bus.Current(id));
  std::vector<sim::DeviceConfig> again(2);
  if (!sim::ParseSimulationState(sim::SimulationStateText(current), again, error)) __builtin_trap();
  for (std::size_t i = 0; i < again.size(); ++i) {
    if (!SameState(again[i], current[i])) __builtin_trap();
  }
  return 0;
}
