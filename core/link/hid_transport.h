#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hid/device.h"

namespace core::link {

// One open HID handle and the calls every protocol over it makes: feature
// reports out and in, the three identity strings. Each call on a closed
// transport fails without touching LastResult.
class HidTransport {
 public:
  std::int32_t LastResult = 0;  // raw result of the last platform call for the device

  // A device is open. Attach and Close are its only writers.
  bool Connected() const { return m_device != nullptr; }
  // Closes the device if one is open. Safe on a closed transport.
  void Close() { m_device.reset(); }

  // The whole report, report ID first.
  hid::Transfer SendFeatureReport(std::span<const std::uint8_t> report);
  // buffer[0] holds the report ID on entry.
  hid::Transfer GetFeatureReport(std::span<std::uint8_t> buffer);
  // Queued input reports, each with its report-ID byte. Fails when the device is gone.
  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer);

  std::optional<std::string> ReadManufacturerString();
  std::optional<std::string> ReadProductString();
  std::optional<std::string> ReadSerialNumberString();

 protected:
  // Takes over an opened handle (none: the transport is closed); its report lengths.
  hid::ReportLengths Attach(std::unique_ptr<hid::Device> device);

 private:
  std::unique_ptr<hid::Device> m_device;
};

}  // namespace core::link
