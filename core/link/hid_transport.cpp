#include "core/link/hid_transport.h"

namespace core::link {

hid::ReportLengths HidTransport::Attach(std::unique_ptr<hid::Device> device) {
  m_device = std::move(device);
  return m_device ? m_device->Lengths() : hid::ReportLengths{};
}

hid::Transfer HidTransport::SendFeatureReport(std::span<const std::uint8_t> report) {
  if (!m_device) return {};
  const hid::Transfer result = m_device->SendFeatureReport(report);
  LastResult = result.raw;
  return result;
}

hid::Transfer HidTransport::GetFeatureReport(std::span<std::uint8_t> buffer) {
  if (!m_device) return {};
  const hid::Transfer result = m_device->GetFeatureReport(buffer);
  LastResult = result.raw;
  return result;
}

hid::Transfer HidTransport::ReadInputReports(std::span<std::uint8_t> buffer) {
  if (!m_device) return {};
  const hid::Transfer result = m_device->ReadInputReports(buffer);
  LastResult = result.raw;
  return result;
}

std::optional<std::string> HidTransport::ReadManufacturerString() {
  return m_device ? m_device->ManufacturerString() : std::nullopt;
}
std::optional<std::string> HidTransport::ReadProductString() {
  return m_device ? m_device->ProductString() : std::nullopt;
}
std::optional<std::string> HidTransport::ReadSerialNumberString() {
  return m_device ? m_device->SerialNumberString() : std::nullopt;
}

}  // namespace core::link
