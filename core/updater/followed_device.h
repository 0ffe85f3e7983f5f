#pragma once

// The device a flow follows across re-enumerations: every search after the
// start-up choice (after the bootloader switch, after the transfer) finds that
// same device again, by its serial number.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/link/device_choice.h"

namespace core::updater {

// Which devices a later search takes.
enum class Wanted {
  EitherMode,  // the return after the transfer
  Bootloader,  // after the switch report
};

// The device a flow follows from one re-enumeration to the next.
struct FollowedDevice {
  std::optional<std::string> serial;  // the serial number it was chosen by, or reported then
  // Taken just before the flow's switch (or at the click, for a device already
  // in its bootloader):
  std::size_t devicesBefore = 0;                       // the updater's devices on the bus
  std::vector<link::AttachedDevice> otherBootloaders;  // devices other than this one in bootloader mode
};

enum class Found {
  Device,     // the followed device
  NotYet,     // not on the bus (yet)
  CannotTell  // a device without a serial number appeared that cannot be told from the others
};

struct FollowResult {
  Found found = Found::NotYet;
  std::size_t index = 0;  // into `now`, for Found::Device
};

// Finds the followed device among `now` in the wanted mode. A device that was
// already in bootloader mode before the flow began is never taken for it. A
// device that reports the followed serial number is; one that reports no
// serial number (a bootloader may report none) is taken only when the
// followed device was the only one on the bus then and is the only one now.
FollowResult FindFollowed(const FollowedDevice& followed, const std::vector<link::AttachedDevice>& now,
                          Wanted wanted);

}  // namespace core::updater
