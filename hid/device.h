#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hid {

// Outcome of one transfer. `raw` is the platform call's own return value, kept
// for LastResult; `ok` is the backend's verdict, so callers never interpret a
// platform's conventions (hidapi returns -1 on failure, Windows 0).
// `bytes` counts the bytes delivered in the layout of the design documents,
// report-ID byte included.
struct Transfer {
  bool ok = false;
  std::int32_t raw = -1;
  std::size_t bytes = 0;
};

// Report lengths of an interface, each counting the report-ID byte even for a
// device without numbered reports (as the capabilities of the design documents do).
struct ReportLengths {
  std::size_t input = 0;
  std::size_t feature = 0;
};

// One open HID interface. Every call returns its failure; nothing throws.
class Device {
 public:
  virtual ~Device() = default;

  // report[0] is the report ID; the whole span is sent.
  virtual Transfer SendFeatureReport(std::span<const std::uint8_t> report) = 0;
  // buffer[0] holds the report ID on entry; on success the report, ID first.
  virtual Transfer GetFeatureReport(std::span<std::uint8_t> buffer) = 0;
  // Copies the input reports queued now, whole and in arrival order, each
  // starting with its report-ID byte (0 for unnumbered reports), as many as fit.
  // Never blocks: 0 bytes when none is queued; fails when the device is gone.
  virtual Transfer ReadInputReports(std::span<std::uint8_t> buffer) = 0;

  // Identity strings as text by the string-descriptor rule; nullopt on failure.
  virtual std::optional<std::string> ManufacturerString() = 0;
  virtual std::optional<std::string> ProductString() = 0;
  virtual std::optional<std::string> SerialNumberString() = 0;

  virtual ReportLengths Lengths() const = 0;
};

}  // namespace hid
