// The real bus from the hidapi module, loaded at the first call (POSIX).
#include <string>

#include "hid/hidapi/hardware_bus.h"
#include "hid/hidapi/hidapi_module.h"
#include "platform/loadable_module.h"

namespace hid {
namespace {

// The bus where the module cannot be loaded: as hidapi's own bus when
// hid_init failed.
class NoBus final : public Bus {
 public:
  std::vector<DeviceInfo> Enumerate() override { return {}; }
  OpenResult Open(const std::string&) override { return {}; }
};

}  // namespace

HardwareBus MakeHardwareBus() {
  static std::string loadError;
  static const auto make = [] {
    return reinterpret_cast<hidapi::MakeBusFunction>(platform::LoadModuleSymbol(
        platform::ModuleCandidates(hidapi::kModuleName), hidapi::kMakeBusSymbol, loadError));
  }();
  HardwareBus hardware;
  if (!make) {
    hardware.bus = std::make_unique<NoBus>();
    hardware.failure = "the hidapi module cannot be loaded: " + loadError;
    return hardware;
  }
  hardware.bus.reset(make(hardware.failure));
  return hardware;
}

}  // namespace hid
