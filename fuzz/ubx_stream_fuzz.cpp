// libFuzzer target: arbitrary bytes as input-report reads through the GPS
// status's parsing and decoding, as the window's poller takes them.
//
// Byte 0 picks the report length (4..128 bytes); the rest is cut into reads
// of three and a half reports each, so that reports, frames and reads end at
// every offset against each other.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "core/gps/clock_drift.h"
#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"
#include "core/gps/ubx_messages.h"
#include "core/gps/ubx_parser.h"
#include "core/gps/utc_time.h"

namespace {

using namespace core::gps;

void Act(const GpsEvent& event, ClockDriftFollower& drift) {
  if (const auto* pvt = std::get_if<PvtUpdate>(&event)) {
    if (pvt->clockTime) (void)UnixMicroseconds(*pvt->clockTime), (void)IsoText(*pvt->clockTime);
  } else if (const auto* utc = std::get_if<TimeUtcUpdate>(&event)) {
    if (utc->clockTime) (void)UnixMicroseconds(*utc->clockTime), (void)IsoText(*utc->clockTime);
  } else if (const auto* reading = std::get_if<ClockReading>(&event)) {
    if (const auto sent = drift.Follow(*reading, true)) (void)ClockDriftPayload(*sent);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t reportLength = 4 + data[0] % 125;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  const std::size_t readLength = reportLength * 3 + reportLength / 2;

  static const auto parser = std::make_unique<UbxParser>();
  parser->Reset();
  ClockDriftFollower drift;
  for (char separator : {'.', ','}) {
    const DecodeOptions options{separator, "www.google.com"};
    for (std::size_t at = 0; at < stream.size(); at += readLength) {
      const auto read = stream.subspan(at, std::min(readLength, stream.size() - at));
      (void)LockStatusOf(read, reportLength);
      ForEachStreamChunk(read, reportLength, [&](std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
          if (const auto message = parser->Feed(byte)) Act(DecodeGpsMessage(*message, options), drift);
        }
      });
    }
  }
  return 0;
}
