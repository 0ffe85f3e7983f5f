/*
 * Lists the updater's devices on the bus and opens one of them by its index. A search rescans,
 * picks an index from m_attached and hands it to Open, which looks up the path in m_listed, so
 * both lists must keep the same order and an index holds only until the next Scan. FindTheHid
 * fills m_followed, NoteBusBeforeSwitch refreshes its picture of the bus, and FindAgain matches
 * against it.
 */
#include "core/updater/updater_link.h"

#include <algorithm>

#include "hid/device_identity.h"

namespace core::updater {

void UpdaterLink::Scan() {
  m_listed.clear();
  m_attached.clear();
  for (hid::DeviceInfo& info : m_bus.Enumerate()) {
    if (!hid::identity::Updater.Matches(info)) continue;
    m_attached.push_back(link::AttachedOf(info));
    m_listed.push_back(std::move(info));
  }
}

bool UpdaterLink::FindTheHid() {
  Scan();
  const link::ChoiceResult chosen = link::ChooseDevice(m_attached, m_serial);
  m_choice = chosen.choice;
  if (chosen.choice != link::Choice::One) return false;
  // Set before the open, so the device is followed even when opening it fails. A requested serial
  // number takes precedence over the one the device reports.
  m_followed = FollowedDevice{m_serial ? m_serial : m_attached[chosen.index].serial, m_attached.size(), {}};
  return Open(chosen.index);
}

bool UpdaterLink::OthersAttached() {
  if (m_serial) return false;
  Scan();
  return std::any_of(m_attached.begin(), m_attached.end(), [&](const link::AttachedDevice& d) {
    return !Connected() || d.path != Attributes.path;
  });
}

void UpdaterLink::NoteBusBeforeSwitch() {
  Scan();
  m_followed.devicesBefore = m_attached.size();
  m_followed.otherBootloaders.clear();
  for (const link::AttachedDevice& device : m_attached) {
    // The path test matters when the followed device already runs its bootloader: without it, the
    // device would be noted as one of the others.
    if (device.mode == link::DeviceMode::Bootloader && device.path != Attributes.path) {
      m_followed.otherBootloaders.push_back(device);
    }
  }
}

bool UpdaterLink::FindAgain(Wanted wanted) {
  Scan();
  const FollowResult result = FindFollowed(m_followed, m_attached, wanted);
  m_found = result.found;
  return result.found == Found::Device && Open(result.index);
}

bool UpdaterLink::Open(std::size_t index) {
  hid::OpenResult opened = m_bus.Open(m_listed[index].path);
  LastResult = opened.raw;
  // A failed open leaves Attributes and FeatureReportByteLength as the previous device set them.
  if (!opened.device) return false;
  FeatureReportByteLength = HidTransport::Attach(std::move(opened.device)).feature;
  Attributes = m_listed[index];
  return true;
}

bool UpdaterLink::Send(std::span<const std::uint8_t> report) {
  return !report.empty() && SendFeatureReport(report).ok;
}

bool UpdaterLink::Read(std::vector<std::uint8_t>& buffer) {
  if (!Connected() || FeatureReportByteLength == 0) return false;
  buffer.assign(FeatureReportByteLength, 0);
  return GetFeatureReport(buffer).ok;
}

}  // namespace core::updater
