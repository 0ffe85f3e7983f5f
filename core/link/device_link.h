#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "core/link/hid_transport.h"
#include "hid/bus.h"
#include "hid/device.h"
#include "platform/clock.h"

namespace core::link {

// USB attributes of the interface: VersionNumber is the firmware version.
struct UsbAttributes {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t VersionNumber = 0;
};

// The open device and every request the configuration programs make over
// it. One per window.
class DeviceLink : public HidTransport {
 public:
  explicit DeviceLink(platform::Clock& clock) : m_clock(clock) {}

  std::string DevicePath;
  UsbAttributes Attributes;
  hid::ReportLengths Capabilities;

  std::size_t FeatureReportByteLength() const { return Capabilities.feature; }
  std::size_t InputReportByteLength() const { return Capabilities.input; }

  // Takes over an opened interface: the link is connected from now on.
  void Attach(std::unique_ptr<hid::Device> device, const hid::DeviceInfo& info);

  // A command as it went out: the whole report, and whether the device took it.
  struct Sent {
    std::vector<std::uint8_t> report;  // empty when nothing was sent
    bool delivered = false;
  };
  // Frames code and payload into a FeatureReport and sends it. Nothing is
  // sent when no device is open or the payload does not fit.
  Sent SendCommand(Command code, std::span<const std::uint8_t> payload);
  // Reads the device's feature report into `buffer` (resized to the report
  // length). Fails when the report is shorter than `minimumLength` bytes.
  bool ReadFeatureReport(std::vector<std::uint8_t>& buffer, std::size_t minimumLength = 0);
  // ReadBlock with the selector, a pause of 2 ms, then one read.
  bool ReadSelectedBlock(std::uint8_t selector, std::vector<std::uint8_t>& buffer);

  platform::Clock& Clock() { return m_clock; }
  void Pause(int milliseconds);

 private:
  platform::Clock& m_clock;
};

}  // namespace core::link
