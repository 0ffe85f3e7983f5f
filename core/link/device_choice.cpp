#include "core/link/device_choice.h"

#include "hid/device_identity.h"
#include "hid/latin1.h"

namespace core::link {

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

}  // namespace core::link
