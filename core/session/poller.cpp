/*
 * Each tick works on the session in two stages: a read of the open link, then a reopening if no
 * link is open. Because the second stage tests the connection afresh, a link dropped in the first
 * is replaced within the same tick. The stream decoder and the buffer are members, so they outlast
 * the tick.
 */
#include "core/session/poller.h"

#include <span>

#include "core/gps/input_reports.h"

namespace core::session {

Poller::Poller(DeviceSession& session, std::function<gps::DecodeOptions()> decodeOptions)
    : m_session(session), m_decodeOptions(std::move(decodeOptions)), m_buffer(kReadRequest + 1, 0) {}

PollResult Poller::Tick(const SerialChoice& chooseSerial) {
  PollResult result;
  if (m_session.Connected()) {
    m_buffer[0] = 0;
    const hid::Transfer read = m_session.ReadInputReports(std::span(m_buffer.data(), kReadRequest));
    // A reconnect request discards the bytes of a successful read too, since only the other branch
    // decodes them.
    if (!read.ok || m_session.Flags().ReconnectRequested) {
      m_session.Drop();
      result.dropped = true;
    } else {
      // The span ends at read.bytes because the buffer is not cleared between reads and may hold
      // older bytes beyond it.
      const gps::InputReports reports{std::span<const std::uint8_t>(m_buffer.data(), read.bytes),
                                      m_session.Link().InputReportByteLength()};
      result.bytes = read.bytes;
      // Only a read that carries stream bytes can decode a message, and the
      // options cost a locale query: a read without them is not asked for
      // them.
      bool streamBytes = false;
      gps::ForEachStreamChunk(reports.bytes, reports.reportLength, [&](auto) { streamBytes = true; });
      result.read = m_stream.Feed(reports, m_session.Connected(),
                                  streamBytes ? m_decodeOptions() : gps::DecodeOptions{});
      for (const gps::StreamMessage& message : result.read->messages) {
        if (message.clockDrift) (void)m_session.SendClockDrift(gps::ClockDriftPayload(*message.clockDrift));
      }
    }
  }
  if (!m_session.Connected()) {
    const link::ScanResult scan = m_session.Scan();
    result.reopen = m_session.Open(chooseSerial(scan));
  }
  return result;
}

}  // namespace core::session
