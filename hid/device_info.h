#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hid {

// One HID interface as the bus lists it. Strings are already text by the
// string-descriptor rule (see string_rule.h). An absent or empty serial number
// is std::nullopt.
struct DeviceInfo {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t releaseNumber = 0;  // bcdDevice: the firmware VersionNumber
  std::optional<std::string> serialNumber;
  std::string manufacturer;
  std::string product;
};

}  // namespace hid
