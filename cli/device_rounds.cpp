#include "cli/device_rounds.h"

#include "cli/terminal_text.h"

namespace cli {

DeviceRounds::DeviceRounds(core::session::DeviceSession& session, std::string serial,
                           std::string_view command, std::ostream& notes)
    : m_session(session),
      m_serial(std::move(serial)),
      m_command(command),
      m_notes(notes),
      m_poller(session, [] { return core::gps::DecodeOptions{}; }) {}

DeviceRounds::Round DeviceRounds::Next() {
  core::session::PollResult result =
      m_poller.Tick([this](const core::link::ScanResult&) { return m_serial; });
  if (result.read) return {std::move(result.read), kReportsFlowing};
  if (result.dropped) {
    m_notes << "quorvel-cli " << m_command << ": device " << TerminalText(m_serial)
            << " is gone; waiting for it to come back\n";
  }
  if (result.reopen == core::link::FindOutcome::Opened) {
    const auto state = m_session.ReadDeviceSettings();
    m_notes << "quorvel-cli " << m_command << ": device " << TerminalText(m_serial) << " is back"
            << (state && state->block ? "" : ", but its settings could not be read") << "\n";
    return {std::nullopt, kReportsFlowing};
  }
  return {std::nullopt, kDeviceAway};
}

}  // namespace cli
