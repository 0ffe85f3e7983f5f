#include "core/link/device_link.h"

#include <chrono>

#include "core/link/feature_report.h"

namespace core::link {

void DeviceLink::Attach(std::unique_ptr<hid::Device> device, const hid::DeviceInfo& info) {
  m_device = std::move(device);
  DevicePath = info.path;
  Attributes = {info.vendorId, info.productId, info.releaseNumber};
  Capabilities = m_device ? m_device->Lengths() : hid::ReportLengths{};
}

void DeviceLink::Close() {
  m_device.reset();
}

DeviceLink::Sent DeviceLink::SendCommand(Command code, std::span<const std::uint8_t> payload) {
  if (!m_device) return {};
  auto report = FrameCommand(FeatureReportByteLength(), static_cast<std::uint8_t>(code), payload);
  if (!report) return {};
  const hid::Transfer result = m_device->SendFeatureReport(*report);
  LastResult = result.raw;
  return {std::move(*report), result.ok};
}

bool DeviceLink::ReadFeatureReport(std::vector<std::uint8_t>& buffer, std::size_t minimumLength) {
  buffer = FeatureReadBuffer(FeatureReportByteLength());
  if (!m_device || buffer.empty()) return false;
  const hid::Transfer result = m_device->GetFeatureReport(buffer);
  LastResult = result.raw;
  return result.ok && result.bytes >= minimumLength && buffer.size() >= minimumLength;
}

bool DeviceLink::ReadSelectedBlock(std::uint8_t selector, std::vector<std::uint8_t>& buffer) {
  const std::uint8_t payload[] = {selector};
  SendCommand(Command::ReadBlock, payload);
  Pause(2);
  return ReadFeatureReport(buffer);
}

hid::Transfer DeviceLink::ReadInputReports(std::span<std::uint8_t> buffer) {
  if (!m_device) return {};
  hid::Transfer result = m_device->ReadInputReports(buffer);
  LastResult = result.raw;
  return result;
}

std::optional<std::string> DeviceLink::ReadManufacturerString() {
  return m_device ? m_device->ManufacturerString() : std::nullopt;
}
std::optional<std::string> DeviceLink::ReadProductString() {
  return m_device ? m_device->ProductString() : std::nullopt;
}
std::optional<std::string> DeviceLink::ReadSerialNumberString() {
  return m_device ? m_device->SerialNumberString() : std::nullopt;
}

void DeviceLink::Pause(int milliseconds) {
  m_clock.Sleep(std::chrono::milliseconds(milliseconds));
}

}  // namespace core::link
