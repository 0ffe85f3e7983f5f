// libFuzzer target: arbitrary bytes as input-report reads through the GPS
// status's parsing and decoding, as the window's poller takes them.
//
// Byte 0 picks the report length (4..128 bytes); the rest is cut into reads
// of three and a half reports each, so that reports, frames and reads end at
// every offset against each other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "core/gps/clock_drift.h"
#include "core/gps/gps_stream.h"
#include "core/gps/input_reports.h"
#include "core/gps/utc_time.h"

namespace {

using namespace core::gps;

void Act(const StreamMessage& message) {
  if (const auto* pvt = std::get_if<PvtUpdate>(&message.event)) {
    if (pvt->clockTime) (void)UnixMicroseconds(*pvt->clockTime), (void)IsoText(*pvt->clockTime);
  } else if (const auto* utc = std::get_if<TimeUtcUpdate>(&message.event)) {
    if (utc->clockTime) (void)UnixMicroseconds(*utc->clockTime), (void)IsoText(*utc->clockTime);
  }
  if (message.clockDrift) (void)ClockDriftPayload(*message.clockDrift);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t reportLength = 4 + data[0] % 125;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  const std::size_t readLength = reportLength * 3 + reportLength / 2;

  for (char separator : {'.', ','}) {
    GpsStream gps;
    const DecodeOptions options{separator, "www.google.com"};
    for (std::size_t at = 0; at < stream.size(); at += readLength) {
      const auto read = stream.subspan(at, std::min(readLength, stream.size() - at));
      for (const StreamMessage& message : gps.Feed({read, reportLength}, true, options).messages)
        Act(message);
    }
  }
  return 0;
}
