#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/receiver_readings.h"

namespace cli::exporter {

// What one device reported last, as the exporter serves it. Strings are
// Latin-1, as the device reports them; each reading empty until it arrives
// on the current link.
struct DeviceMetrics : ReceiverReadings {
  std::string serial;
  bool up = false;  // attached and read; false: gone, only `up` is served
  std::uint16_t versionNumber = 0;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<double> outputHz;      // of the dividers read last; none for a zero divider
  std::chrono::microseconds fixAt{0};  // when the last NAV-PVT arrived (the exporter's clock)
};

}  // namespace cli::exporter
