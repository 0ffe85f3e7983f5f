#include "core/link/discovery.h"

namespace core::link {

ScanResult ScanDevices(hid::Bus& bus, const hid::UpdaterIdentities& identities) {
  const auto interfaces = bus.Enumerate();
  ScanResult result;
  result.serialNumbers = hid::ListSerialNumbers(interfaces, identities.application);
  for (const auto& info : interfaces) {
    if (identities.bootloader.Matches(info)) result.bootloaderPresent = true;
    if (identities.application.Matches(info) && !info.serialNumber) result.serialLessPresent = true;
  }
  return result;
}

NoneListed WhyNoneListed(const ScanResult& scan) {
  if (scan.bootloaderPresent) return NoneListed::BootloaderOnly;
  if (scan.serialLessPresent) return NoneListed::SerialLess;
  return NoneListed::NoDevice;
}

FindOutcome FindTheHid(hid::Bus& bus, const hid::UsbIdentity& identity, const std::string& serial,
                       DeviceLink& link) {
  link.Close();
  hid::ProbeResult probe = hid::OpenBySerial(bus, identity, serial);
  link.LastResult = probe.raw;
  if (!probe.device) {
    switch (probe.error) {
      case hid::OpenError::NoPermission:
        return FindOutcome::NoPermission;
      case hid::OpenError::NotFound:
        return FindOutcome::NoDevice;
      default:
        return FindOutcome::OpenFailed;
    }
  }
  link.Attach(std::move(probe.device), probe.info);
  return FindOutcome::Opened;
}

}  // namespace core::link
