#include "updater/updater_link.h"

#include "hid/device_identity.h"
#include "hid/probe.h"

namespace updater {

bool UpdaterLink::FindTheHid(Wanted wanted) {
  Connected = false;
  const hid::UsbIdentity& bootloader = hid::identity::Bootloader;
  auto result = hid::OpenFirstMatching(m_bus, [&](const hid::DeviceInfo& info) {
    const bool mode =
        wanted == Wanted::Bootloader ? bootloader.Matches(info) : hid::identity::Updater.Matches(info);
    return mode && (!m_serial || info.serialNumber == m_serial);
  });
  LastResult = result.raw;
  if (!result.device) return false;
  m_device = std::move(result.device);
  Attributes = std::move(result.info);
  FeatureReportByteLength = m_device->Lengths().feature;
  return true;
}

void UpdaterLink::Close() {
  // Attributes and m_followed survive, so FindAgain still works after closing.
  m_device.reset();
}

DeviceMode UpdaterLink::Mode() const {
  return hid::identity::Bootloader.Matches(Attributes) ? DeviceMode::Bootloader : DeviceMode::Application;
}

bool UpdaterLink::Send(std::span<const std::uint8_t> report) {
  if (!m_device || report.empty()) return false;
  const hid::Transfer t = m_device->SendFeatureReport(report);
  LastResult = t.raw;
  return t.ok;
}

bool UpdaterLink::Read(std::vector<std::uint8_t>& buffer) {
  if (!m_device || FeatureReportByteLength == 0) return false;
  // Earlier contents are lost even if the transfer then fails.
  buffer.assign(FeatureReportByteLength, 0);
  const hid::Transfer t = m_device->GetFeatureReport(buffer);
  LastResult = t.raw;
  return t.ok;
}

std::optional<std::string> UpdaterLink::ReadManufacturerString() {
  return m_device ? m_device->ManufacturerString() : std::nullopt;
}
std::optional<std::string> UpdaterLink::ReadProductString() {
  return m_device ? m_device->ProductString() : std::nullopt;
}
std::optional<std::string> UpdaterLink::ReadSerialNumberString() {
  return m_device ? m_device->SerialNumberString() : std::nullopt;
}

}  // namespace updater
