#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"

namespace cli::exporter {

// What one device reported last, as the exporter serves it. Strings are
// Latin-1, as the device reports them; each reading empty until it arrives
// on the current link.
struct DeviceMetrics {
  std::string serial;
  bool up = false;  // attached and read; false: gone, only `up` is served
  std::uint16_t versionNumber = 0;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<double> outputHz;  // of the dividers read last; none for a zero divider
  std::optional<core::gps::LockStatus> lock;
  std::optional<core::gps::PvtUpdate> fix;  // NAV-PVT
  std::chrono::microseconds fixAt{0};       // when that NAV-PVT arrived (the exporter's clock)
  std::optional<std::vector<core::gps::SatelliteBar>> satellites;  // NAV-SVINFO
  std::optional<core::gps::ClockReading> clock;                    // NAV-CLOCK
};

}  // namespace cli::exporter
