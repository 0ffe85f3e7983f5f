/*
 * Runs the stream bytes of each read through a parser, collecting completed frames and the drift
 * values their clock readings yield. Parser and drift follower are members and keep their state
 * between calls, so reads must be fed in the order they arrived.
 */
#include "cli/stream_forwarder.h"

#include <variant>

#include "config/gps/input_reports.h"
#include "config/gps/nav_decoder.h"
#include "config/gps/ubx_frame.h"

namespace cli {

StreamForwarder::StreamForwarder() : m_parser(std::make_unique<config::gps::UbxParser>()) {}

ForwardedRead StreamForwarder::Feed(std::span<const std::uint8_t> read, std::size_t reportLength,
                                    bool connected) {
  ForwardedRead forwarded;
  config::gps::ForEachStreamChunk(read, reportLength, [&](std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      const auto message = m_parser->Feed(byte);
      if (!message) continue;
      // Appended before the class test, so messages other than NAV-CLOCK are forwarded too.
      config::gps::AppendFrameBytes(*message, forwarded.frames);
      if (message->messageClass != config::gps::kClassNav || message->id != config::gps::kIdNavClock)
        continue;
      const auto reading = config::gps::DecodeNavClock(message->payload);
      if (const auto* clock = std::get_if<config::gps::ClockReading>(&reading)) {
        if (const auto drift = m_drift.Follow(*clock, connected)) forwarded.drifts.push_back(*drift);
      }
    }
  });
  return forwarded;
}

}  // namespace cli
