#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/gps/gps_stream.h"
#include "core/gps/nav_decoder.h"
#include "core/link/discovery.h"
#include "core/session/device_session.h"

namespace core::session {

// What one tick did. A tick reads the open link, or, when the read fails or
// none is open, drops it and opens a device again: never both a read and a
// reopening.
struct PollResult {
  // The open link was read: what its queued reports carried (nothing when
  // `bytes` is 0). Every clockDrift of its messages was sent (command 11);
  // the settings read that follows each is the caller's.
  std::optional<gps::StreamRead> read;
  std::size_t bytes = 0;  // of queued reports in the read
  // The read failed, or a device switch asked for it: the link was closed.
  bool dropped = false;
  // No device was open (any more): the devices were listed and the one the
  // caller chose opened, with this outcome. Its settings are not read yet.
  std::optional<link::FindOutcome> reopen;
};

// The one loop over the open device that the window's Timer and
// quorvel-cli's gps-forward both drive, one Tick per tick: it drains the
// queued input reports, takes the receiver's stream through the GPS stream,
// passes the clock drift on to the device, and drops a lost link and opens a
// device again by serial number.
class Poller {
 public:
  // The serial number to open while none is open, from the devices just listed.
  using SerialChoice = std::function<std::string(const link::ScanResult& scan)>;

  // One read asks for up to 34000 bytes of queued reports.
  static constexpr std::size_t kReadRequest = 34000;

  // `decodeOptions` is asked at each read that carries GPS stream bytes.
  Poller(DeviceSession& session, std::function<gps::DecodeOptions()> decodeOptions);

  PollResult Tick(const SerialChoice& chooseSerial);

 private:
  DeviceSession& m_session;
  std::function<gps::DecodeOptions()> m_decodeOptions;
  gps::GpsStream m_stream;
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace core::session
