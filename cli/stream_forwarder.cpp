/*
 * Pulls the stream bytes out of each read, feeds them singly to a parser kept between calls, and
 * returns the rebuilt frames together with the drift values they lead to.
 */
#include "cli/stream_forwarder.h"

#include <variant>

#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"
#include "core/gps/ubx_frame.h"

namespace cli {

StreamForwarder::StreamForwarder() : m_parser(std::make_unique<core::gps::UbxParser>()) {}

ForwardedRead StreamForwarder::Feed(std::span<const std::uint8_t> read, std::size_t reportLength,
                                    bool connected) {
  ForwardedRead forwarded;
  core::gps::ForEachStreamChunk(read, reportLength, [&](std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      // Most bytes only advance the parser; a message comes back on the byte that completes it,
      // perhaps in a later read.
      const auto message = m_parser->Feed(byte);
      if (!message) continue;
      core::gps::AppendFrameBytes(*message, forwarded.frames);
      const core::gps::GpsEvent event = core::gps::DecodeGpsMessage(*message, {});
      if (const auto* clock = std::get_if<core::gps::ClockReading>(&event)) {
        if (const auto drift = m_drift.Follow(*clock, connected)) forwarded.drifts.push_back(*drift);
      }
    }
  });
  return forwarded;
}

}  // namespace cli
