/*
 * Runs one round of a long-running command per call of Next, which ticks the poller and sorts the
 * result into a read, a return of the device, or a device still away. Between rounds, m_quietFrom
 * and m_tries remember how long the receiver has been silent and how often its messages were
 * switched on again. FollowStream updates both after a read, and a return of the device resets
 * them.
 */
#include "cli/device_rounds.h"

#include "cli/terminal_text.h"

namespace cli {

DeviceRounds::DeviceRounds(core::session::DeviceSession& session, std::string serial,
                           std::string_view command, std::ostream& notes)
    : m_session(session),
      m_serial(std::move(serial)),
      m_command(command),
      m_notes(notes),
      m_poller(session, [] { return core::gps::DecodeOptions{}; }),
      m_quietFrom(session.Clock().Now()) {}

std::ostream& DeviceRounds::Note() {
  return m_notes << "quorvel-cli " << m_command << ": device " << TerminalText(m_serial);
}

DeviceRounds::Round DeviceRounds::Next() {
  // The callback ignores the scan and names the same serial number each time, so another attached
  // device is never chosen instead.
  core::session::PollResult result =
      m_poller.Tick([this](const core::link::ScanResult&) { return m_serial; });
  if (result.read) {
    FollowStream(*result.read);
    std::optional<core::session::DeviceState> settings;
    for (const core::gps::StreamMessage& message : result.read->messages) {
      if (message.clockDrift) settings = m_session.ReadDeviceSettings();
    }
    // The read is moved out only here, after FollowStream and the loop have looked at its
    // messages.
    return {std::move(result.read), std::move(settings), kReportsFlowing};
  }
  if (result.dropped) Note() << " is gone; waiting for it to come back\n";
  if (result.reopen == core::link::FindOutcome::Opened) {
    const auto state = m_session.ReadDeviceSettings();
    Note() << " is back" << (state && state->block ? "" : ", but its settings could not be read") << "\n";
    // The quiet is counted from after the settings were read back, so the time the device was away
    // does not trigger a try.
    m_quietFrom = m_session.Clock().Now();
    m_tries = 0;
    return {std::nullopt, state, kReportsFlowing};
  }
  return {std::nullopt, std::nullopt, kDeviceAway};
}

void DeviceRounds::FollowStream(const core::gps::StreamRead& read) {
  const std::chrono::microseconds now = m_session.Clock().Now();
  if (!read.messages.empty()) {
    if (m_tries > 0) Note() << ": its receiver's messages come again\n";
    m_quietFrom = now;
    m_tries = 0;
    return;
  }
  // With silence from 0 s on, tries fall due at about 3, 6 and 9 s. At about 12 s the giving up is
  // noted and m_tries becomes 4, which makes this line return at once until a message or a
  // reopened link sets it back to 0.
  if (now - m_quietFrom < kQuiet || m_tries > kResumeTries) return;
  m_quietFrom = now;
  if (m_tries == kResumeTries) {
    Note() << ": its receiver still sends none of its messages after " << kResumeTries
           << " tries; no more tries until one comes or the device comes back\n";
    ++m_tries;
    return;
  }
  ++m_tries;
  const bool taken = m_session.ResumeStatusMessages();
  Note() << ": its receiver's messages stopped (another program's close switches them off); switched on again"
         << (taken ? "" : ", but the device did not take every one") << " (try " << m_tries << " of "
         << kResumeTries << ")\n";
}

}  // namespace cli
