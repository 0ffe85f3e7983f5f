#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/gps/gps_stream.h"
#include "core/session/device_session.h"
#include "core/session/poller.h"

namespace cli {

// The rounds of a long-running command on the window's poller: read the
// queued input reports (the clock drift passed to the device); when a read
// fails, drop the link, say so once on `notes`, and from then on look for
// the device by its serial number every round, reading its settings back
// (which switches the receiver's messages on again) once it is found.
class DeviceRounds {
 public:
  static constexpr std::chrono::milliseconds kReportsFlowing{10};
  static constexpr std::chrono::milliseconds kDeviceAway{250};

  struct Round {
    std::optional<core::gps::StreamRead> read;  // what the device's reports carried, when it was read
    std::chrono::milliseconds next;             // how long to wait for the next round
  };

  // `session` is open on the device `serial` and its settings were read back;
  // `command` names the command in the notes ("gps-forward").
  DeviceRounds(core::session::DeviceSession& session, std::string serial, std::string_view command,
               std::ostream& notes);

  Round Next();
  const std::string& Serial() const { return m_serial; }

 private:
  core::session::DeviceSession& m_session;
  std::string m_serial;
  std::string m_command;
  std::ostream& m_notes;
  core::session::Poller m_poller;
};

}  // namespace cli
