/*
 * Finds interfaces by USB identity and opens the first one that both matches and can be opened.
 * Both open functions only supply a predicate; OpenFirst enumerates the bus, tries each match in
 * turn and keeps one error to report if none opens.
 */
#include "hid/probe.h"

namespace hid {

std::vector<std::string> ListSerialNumbers(const std::vector<DeviceInfo>& interfaces,
                                           const UsbIdentity& identity) {
  std::vector<std::string> serials;
  for (const auto& info : interfaces) {
    if (identity.Matches(info) && info.serialNumber && !info.serialNumber->empty()) {
      serials.push_back(*info.serialNumber);
    }
  }
  return serials;
}

namespace {

template <typename Predicate>
ProbeResult OpenFirst(Bus& bus, Predicate matches) {
  ProbeResult result;
  bool anyMatched = false;
  for (auto& info : bus.Enumerate()) {
    if (!matches(info)) continue;
    OpenResult opened = bus.Open(info.path);
    if (opened.device) {
      result.device = std::move(opened.device);
      // info is moved only after Open has used its path; the loop ends here, so the emptied entry
      // is not looked at again.
      result.info = std::move(info);
      result.error = OpenError::None;
      result.raw = opened.raw;
      return result;
    }
    // A refusal for lack of permission is the most telling failure: keep it.
    if (!anyMatched || result.error != OpenError::NoPermission) {
      result.error = opened.error;
      result.raw = opened.raw;
    }
    anyMatched = true;
  }
  // Reached with the default NotFound when nothing matched, otherwise with the error kept from the
  // failed opens.
  return result;
}

}  // namespace

ProbeResult OpenBySerial(Bus& bus, const UsbIdentity& identity, const std::string& serial) {
  return OpenFirst(bus, [&](const DeviceInfo& info) {
    // Interfaces without a serial number are passed over, so an empty `serial` opens nothing.
    return identity.Matches(info) && info.serialNumber && !info.serialNumber->empty() &&
           *info.serialNumber == serial;
  });
}

ProbeResult OpenFirstUpdaterMatch(Bus& bus, const UpdaterIdentities& identities) {
  return OpenFirst(bus, [&](const DeviceInfo& info) { return identities.Matches(info); });
}

}  // namespace hid
