#include "cli/gps_bridge.h"

#include "cli/terminal_text.h"

namespace cli {

GpsBridge::GpsBridge(core::session::DeviceSession& session, std::string serial, FanOut& readers,
                     std::ostream& notes)
    : m_session(session),
      m_serial(std::move(serial)),
      m_readers(readers),
      m_notes(notes),
      m_buffer(kReadRequest + 1, 0) {}

std::chrono::milliseconds GpsBridge::Round() {
  Note(m_readers.Service());
  if (m_session.Connected()) {
    m_buffer[0] = 0;
    const hid::Transfer read = m_session.ReadInputReports(std::span(m_buffer.data(), kReadRequest));
    if (read.ok) {
      Forward(std::span<const std::uint8_t>(m_buffer.data(), read.bytes));
      return kReportsFlowing;
    }
    m_session.Drop();
    m_notes << "quorvel-cli gps-forward: device " << TerminalText(m_serial)
            << " is gone; waiting for it to come back\n";
  }
  m_session.Scan();
  if (m_session.Open(m_serial) == core::link::FindOutcome::Opened) {
    const auto state = m_session.ReadDeviceSettings();
    m_notes << "quorvel-cli gps-forward: device " << TerminalText(m_serial) << " is back"
            << (state && state->block ? "" : ", but its settings could not be read") << "\n";
    return kReportsFlowing;
  }
  return kDeviceAway;
}

void GpsBridge::Forward(std::span<const std::uint8_t> read) {
  const core::gps::StreamRead taken =
      m_stream.Feed({read, m_session.Link().InputReportByteLength()}, m_session.Connected(), {});
  Note(m_readers.Send(taken.frames));
  for (const core::gps::StreamMessage& message : taken.messages) {
    if (!message.clockDrift) continue;
    m_session.SendClockDrift(core::gps::ClockDriftPayload(*message.clockDrift));
    m_session.ReadDeviceSettings();
  }
}

void GpsBridge::Note(const std::vector<FanOut::Change>& changes) {
  for (const FanOut::Change& change : changes) {
    m_notes << "quorvel-cli gps-forward: " << change.reader
            << (change.kind == FanOut::Change::Kind::Dropped ? " dropped: it did not keep up\n" : " left\n");
  }
}

}  // namespace cli
