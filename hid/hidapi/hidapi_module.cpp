// The entry of the hidapi module (hid::hidapi::kMakeBusSymbol).
#include "hid/hidapi/hidapi_module.h"

#include <type_traits>

#include "hid/hidapi/hidapi_bus.h"

// The caller owns the returned bus, which is never null, even when hid_init failed. C linkage
// keeps the symbol's name unmangled for lookup.
extern "C" __attribute__((visibility("default"))) hid::Bus* quorvel_make_hidapi_bus(std::string& failure) {
  auto* bus = new hid::HidapiBus;
  failure = bus->StartFailure();
  return bus;
}

static_assert(std::is_same_v<decltype(&quorvel_make_hidapi_bus), hid::hidapi::MakeBusFunction>);
