#pragma once

// The bus of the machine's real devices, on hidapi. Where hidapi comes in a
// module of its own (POSIX: quorvel-hidapi.so, which links hidapi's library),
// the first call loads it, so that a program that never uses the real bus
// never maps hidapi's library and what that links; on Windows it is linked
// in. This header does not include hidapi.h.

#include <memory>
#include <string>

#include "hid/bus.h"

namespace hid {

struct HardwareBus {
  // Never null: a bus that cannot be used lists nothing and opens nothing.
  std::unique_ptr<Bus> bus;
  // Why it cannot be used (its module or hidapi's library could not be
  // loaded, hid_init failed); empty when it can.
  std::string failure;
};

HardwareBus MakeHardwareBus();

}  // namespace hid
