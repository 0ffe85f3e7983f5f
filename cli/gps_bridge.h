#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "cli/device_rounds.h"
#include "cli/fan_out.h"
#include "core/session/device_session.h"

namespace cli {

// The GPS bridge's rounds on the window's poller: read the queued input
// reports, forward the receiver's valid frames to the readers, pass the
// clock drift to the device (command 11, then the settings read again); when
// a read fails, drop the link, and from then on look for the device by its
// serial number every round, reading its settings back (which switches the
// receiver's messages on again) once it is found. What the readers write is
// never passed to the device.
class GpsBridge {
 public:
  // `session` is open on the device `serial` and its settings were read back.
  GpsBridge(core::session::DeviceSession& session, std::string serial, FanOut& readers, std::ostream& notes);

  // One round; returns how long to wait for the next one.
  std::chrono::milliseconds Round();

 private:
  void Forward(const core::gps::StreamRead& read);
  void Note(const std::vector<FanOut::Change>& changes);

  FanOut& m_readers;
  std::ostream& m_notes;
  DeviceRounds m_rounds;
};

}  // namespace cli
