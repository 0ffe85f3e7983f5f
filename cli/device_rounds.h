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
// queued input reports (the clock drift passed to the device, its settings
// then read again, as the window does); when a read fails, drop the link,
// say so once on `notes`, and from then on look for the device by its serial
// number every round, reading its settings back (which switches the
// receiver's messages on again) once it is found.
// Another program's close (the window's, a `show`) switches the receiver's
// status messages off while the device stays attached: after kQuiet of reads
// without one of them, they are switched on again (command 8), at most
// kResumeTries times until one comes, each try said on `notes`.
class DeviceRounds {
 public:
  static constexpr std::chrono::milliseconds kReportsFlowing{10};
  static constexpr std::chrono::milliseconds kDeviceAway{250};
  static constexpr std::chrono::seconds kQuiet{3};  // NAV-PVT comes every second
  static constexpr int kResumeTries = 3;

  struct Round {
    std::optional<core::gps::StreamRead> read;  // what the device's reports carried, when it was read
    // The settings read this round: after a clock drift went to the device, or
    // once it came back (block empty: that read failed).
    std::optional<core::session::DeviceState> settings;
    std::chrono::milliseconds next;  // how long to wait for the next round
  };

  // `session` is open on the device `serial` and its settings were read back;
  // `command` names the command in the notes ("gps-forward").
  DeviceRounds(core::session::DeviceSession& session, std::string serial, std::string_view command,
               std::ostream& notes);

  Round Next();
  const std::string& Serial() const { return m_serial; }

 private:
  // After a read: counts the quiet, and switches the messages on again when due.
  void FollowStream(const core::gps::StreamRead& read);
  std::ostream& Note();

  core::session::DeviceSession& m_session;
  std::string m_serial;
  std::string m_command;
  std::ostream& m_notes;
  core::session::Poller m_poller;
  std::chrono::microseconds m_quietFrom;  // the last message, link or try
  int m_tries = 0;                        // since the last message; kResumeTries + 1: given up, said
};

}  // namespace cli
