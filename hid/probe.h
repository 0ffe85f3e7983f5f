#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hid/bus.h"

namespace hid {

// A USB identity: vendor and product ID.
struct UsbIdentity {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  bool Matches(const DeviceInfo& info) const {
    return info.vendorId == vendorId && info.productId == productId;
  }
};

// The serial numbers of the interfaces that match `identity` and carry a
// serial number, in the bus's enumeration order (duplicates kept). Opens nothing.
std::vector<std::string> ListSerialNumbers(const std::vector<DeviceInfo>& interfaces,
                                           const UsbIdentity& identity);

struct ProbeResult {
  std::unique_ptr<Device> device;  // null when nothing was opened
  DeviceInfo info;                 // the opened interface
  // When nothing was opened: NoPermission if a matching interface was refused
  // for lack of permission, NotFound if none matched, else the last open error.
  OpenError error = OpenError::NotFound;
  std::int32_t raw = 0;
};

// Opens the first interface in enumeration order that matches `identity` and
// whose serial number equals `serial` exactly. Only matching interfaces are
// opened; one that cannot be opened is skipped and the walk goes on.
ProbeResult OpenBySerial(Bus& bus, const UsbIdentity& identity, const std::string& serial);

// The updater's match: the application or the bootloader identity, vendor ID
// compared too, serial number not read.
struct UpdaterIdentities {
  UsbIdentity application;
  UsbIdentity bootloader;
  bool Matches(const DeviceInfo& info) const { return application.Matches(info) || bootloader.Matches(info); }
};

// Opens the first interface in enumeration order that the updater matches.
ProbeResult OpenFirstUpdaterMatch(Bus& bus, const UpdaterIdentities& identities);

}  // namespace hid
