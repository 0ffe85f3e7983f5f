/*
 * Runs one read of input reports through the receiving chain: status flags, stream bytes, frames,
 * decoded messages and clock drift. The parser and the drift rule are members, so half a frame or
 * the last drift carries over into the next Feed, and reads must be fed in the order they arrived.
 */
#include "core/gps/gps_stream.h"

#include <variant>

#include "core/gps/ubx_frame.h"
#include "core/gps/ubx_messages.h"

namespace core::gps {

GpsStream::GpsStream() : m_parser(std::make_unique<UbxParser>()) {}

StreamRead GpsStream::Feed(const InputReports& reports, bool connected, const DecodeOptions& options) {
  StreamRead read;
  read.lockStatus = LockStatusOf(reports.bytes, reports.reportLength);
  ForEachStreamChunk(reports.bytes, reports.reportLength, [&](std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      const auto message = m_parser->Feed(byte);
      if (!message) continue;
      // Copied before the next byte is fed, because the payload lies in the parser's buffer, which
      // later frames overwrite. Frames of an unknown class or id are kept too.
      AppendFrameBytes(*message, read.frames);
      const UbxMessageKind* kind = FindUbxMessage(message->messageClass, message->id);
      if (!kind) continue;
      StreamMessage decoded{kind->decode(message->payload, options), std::nullopt};
      if (const auto* reading = std::get_if<ClockReading>(&decoded.event)) {
        decoded.clockDrift = m_drift.Follow(*reading, connected);
      }
      read.messages.push_back(std::move(decoded));
    }
  });
  read.lastClockDrift = m_drift.LastClockDrift();
  return read;
}

}  // namespace core::gps
