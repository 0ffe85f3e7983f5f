#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/gps/gps_stream.h"
#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"

namespace cli {

// What a device's input reports and its receiver said last, for the
// long-running commands that show or serve it (status, exporter); each part
// empty until it arrives.
struct ReceiverReadings {
  std::optional<core::gps::LockStatus> lock;
  std::optional<core::gps::PvtUpdate> fix;                         // NAV-PVT
  std::optional<std::vector<core::gps::SatelliteBar>> satellites;  // NAV-SVINFO: those above the horizon
  std::optional<core::gps::ClockReading> clock;                    // NAV-CLOCK

  // Takes a read's lock indicators and messages, in order; calls `onFix`
  // after each NAV-PVT.
  void Take(const core::gps::StreamRead& read, const std::function<void()>& onFix = {});
};

}  // namespace cli
