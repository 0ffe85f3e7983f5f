#include "core/updater/device_choice.h"

#include <algorithm>

#include "hid/device_identity.h"
#include "hid/latin1.h"

namespace core::updater {

DeviceMode ModeOf(const hid::DeviceInfo& info) {
  return hid::identity::Bootloader.Matches(info) ? DeviceMode::Bootloader : DeviceMode::Application;
}

AttachedDevice AttachedOf(const hid::DeviceInfo& info) {
  return {info.path, info.serialNumber, ModeOf(info)};
}

std::string DescribeAttached(const std::vector<AttachedDevice>& devices) {
  std::string text;
  for (const AttachedDevice& device : devices) {
    if (!text.empty()) text += ", ";
    text +=
        device.serial ? hid::Utf8FromLatin1(*device.serial) : std::string("a device without a serial number");
    text += device.mode == DeviceMode::Bootloader ? " (bootloader mode)" : " (application mode)";
  }
  return text;
}

ChoiceResult ChooseDevice(const std::vector<AttachedDevice>& attached,
                          const std::optional<std::string>& serial) {
  if (attached.empty()) return {Choice::None};
  if (serial) {
    const auto named = std::find_if(attached.begin(), attached.end(),
                                    [&](const AttachedDevice& d) { return d.serial == serial; });
    if (named == attached.end()) return {Choice::NoSuchSerial};
    return {Choice::One, static_cast<std::size_t>(named - attached.begin())};
  }
  if (attached.size() > 1) return {Choice::Several};
  return {Choice::One, 0};
}

FollowResult FindFollowed(const FollowedDevice& followed, const std::vector<AttachedDevice>& now,
                          Wanted wanted) {
  const bool alone = followed.devicesBefore == 1 && now.size() == 1;
  FollowResult result;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const AttachedDevice& device = now[i];
    if (wanted == Wanted::Bootloader && device.mode != DeviceMode::Bootloader) continue;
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
