#include "core/link/device_link.h"

#include <chrono>

#include "core/link/feature_report.h"

namespace core::link {

void DeviceLink::Attach(std::unique_ptr<hid::Device> device, const hid::DeviceInfo& info) {
  Capabilities = HidTransport::Attach(std::move(device));
  DevicePath = info.path;
  Attributes = {info.vendorId, info.productId, info.releaseNumber};
}

DeviceLink::Sent DeviceLink::SendCommand(Command code, std::span<const std::uint8_t> payload) {
  if (!Connected()) return {};
  auto report = FrameCommand(FeatureReportByteLength(), static_cast<std::uint8_t>(code), payload);
  if (!report) return {};
  const hid::Transfer result = SendFeatureReport(*report);
  return {std::move(*report), result.ok};
}

bool DeviceLink::ReadFeatureReport(std::vector<std::uint8_t>& buffer, std::size_t minimumLength) {
  buffer = FeatureReadBuffer(FeatureReportByteLength());
  if (!Connected() || buffer.empty()) return false;
  const hid::Transfer result = GetFeatureReport(buffer);
  return result.ok && result.bytes >= minimumLength && buffer.size() >= minimumLength;
}

bool DeviceLink::ReadSelectedBlock(std::uint8_t selector, std::vector<std::uint8_t>& buffer) {
  const std::uint8_t payload[] = {selector};
  SendCommand(Command::ReadBlock, payload);
  Pause(2);
  return ReadFeatureReport(buffer);
}

void DeviceLink::Pause(int milliseconds) {
  m_clock.Sleep(std::chrono::milliseconds(milliseconds));
}

}  // namespace core::link
