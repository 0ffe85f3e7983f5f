#pragma once

#include <string>
#include <vector>

#include "core/link/device_choice.h"
#include "core/link/device_link.h"
#include "hid/bus.h"
#include "hid/probe.h"

namespace core::link {

// What a scan found: the serial numbers for the SerNo list, in enumeration
// order, and what the status line needs to know when the list is empty.
struct ScanResult {
  std::vector<std::string> serialNumbers;
  bool bootloaderPresent = false;  // a device that is in bootloader mode only
  bool serialLessPresent = false;  // a device without a serial number, never listed
};

ScanResult ScanDevices(hid::Bus& bus, const hid::UpdaterIdentities& identities);

// Why a scan listed no device, most telling first.
enum class NoneListed {
  BootloaderOnly,  // a device is attached in bootloader mode only
  SerialLess,      // a device without a serial number is attached
  NoDevice,        // nothing of the product is attached
};
NoneListed WhyNoneListed(const ScanResult& scan);

// Why FindTheHid opened nothing.
enum class FindOutcome { Opened, NoDevice, NoPermission, OpenFailed };

// Opens the device whose serial number equals `serial` into `link` (closing
// any earlier device first) and returns the outcome.
FindOutcome FindTheHid(hid::Bus& bus, const hid::UsbIdentity& identity, const std::string& serial,
                       DeviceLink& link);

// The device the user means among those a scan listed, and its open.
struct ChosenOpen {
  Choice choice = Choice::None;  // One: a device was chosen and `opened` says how its open went
  FindOutcome opened = FindOutcome::NoDevice;
  std::string serial;  // with Choice::One: the chosen device's serial number
};

}  // namespace core::link
