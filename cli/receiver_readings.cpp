/*
 * Folds each stream read into the latest value of each kind: a newer message replaces the older
 * one, and whatever a read does not carry keeps its last value.
 */
#include "cli/receiver_readings.h"

#include <variant>

#include "core/gps/overloaded.h"

namespace cli {

void ReceiverReadings::Take(const core::gps::StreamRead& read, const std::function<void()>& onFix) {
  if (read.lockStatus) lock = read.lockStatus;
  for (const core::gps::StreamMessage& message : read.messages) {
    std::visit(
        core::gps::Overloaded{[](const std::monostate&) {}, [](const core::gps::TimeUtcUpdate&) {},
                              [](const core::gps::ShortPayload&) {},
                              [&](const core::gps::PvtUpdate& pvt) {
                                fix = pvt;
                                // Runs after the fix is stored, so the callback sees the new fix,
                                // with satellites and clock only from messages already visited.
                                if (onFix) onFix();
                              },
                              [&](const core::gps::ClockReading& reading) { clock = reading; },
                              [&](const core::gps::SatelliteBars& svinfo) { satellites = svinfo.bars; }},
        message.event);
  }
}

}  // namespace cli
