#include "core/updater/followed_device.h"

#include <algorithm>

namespace core::updater {

FollowResult FindFollowed(const FollowedDevice& followed, const std::vector<link::AttachedDevice>& now,
                          Wanted wanted) {
  const bool alone = followed.devicesBefore == 1 && now.size() == 1;
  FollowResult result;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const link::AttachedDevice& device = now[i];
    if (wanted == Wanted::Bootloader && device.mode != link::DeviceMode::Bootloader) continue;
    const auto& others = followed.otherBootloaders;
    if (std::find(others.begin(), others.end(), device) != others.end()) continue;
    if (followed.serial && device.serial == followed.serial) return {Found::Device, i};
    if (!device.serial || !followed.serial) {
      if (alone) return {Found::Device, i};
      result.found = Found::CannotTell;
    }
  }
  return result;
}

}  // namespace core::updater
