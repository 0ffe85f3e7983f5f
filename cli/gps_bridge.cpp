#include "cli/gps_bridge.h"

#include "cli/terminal_text.h"

namespace cli {

GpsBridge::GpsBridge(core::session::DeviceSession& session, std::string serial, FanOut& readers,
                     std::ostream& notes)
    : m_session(session),
      m_serial(std::move(serial)),
      m_readers(readers),
      m_notes(notes),
      m_poller(session, [] { return core::gps::DecodeOptions{}; }) {}

std::chrono::milliseconds GpsBridge::Round() {
  Note(m_readers.Service());
  const core::session::PollResult result =
      m_poller.Tick([this](const core::link::ScanResult&) { return m_serial; });
  if (result.read) {
    Forward(*result.read);
    return kReportsFlowing;
  }
  if (result.dropped) {
    m_notes << "quorvel-cli gps-forward: device " << TerminalText(m_serial)
            << " is gone; waiting for it to come back\n";
  }
  if (result.reopen == core::link::FindOutcome::Opened) {
    const auto state = m_session.ReadDeviceSettings();
    m_notes << "quorvel-cli gps-forward: device " << TerminalText(m_serial) << " is back"
            << (state && state->block ? "" : ", but its settings could not be read") << "\n";
    return kReportsFlowing;
  }
  return kDeviceAway;
}

void GpsBridge::Forward(const core::gps::StreamRead& read) {
  Note(m_readers.Send(read.frames));
  for (const core::gps::StreamMessage& message : read.messages) {
    if (message.clockDrift) m_session.ReadDeviceSettings();
  }
}

void GpsBridge::Note(const std::vector<FanOut::Change>& changes) {
  for (const FanOut::Change& change : changes) {
    m_notes << "quorvel-cli gps-forward: " << change.reader
            << (change.kind == FanOut::Change::Kind::Dropped ? " dropped: it did not keep up\n" : " left\n");
  }
}

}  // namespace cli
