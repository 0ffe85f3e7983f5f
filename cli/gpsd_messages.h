#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/session/device_session.h"

namespace cli {

// What gpsd needs from the receiver beyond the messages the window switches
// on: NAV-TIMEGPS, whose GPS week dates gpsd's satellite view (NAV-SVINFO
// carries only the time of week, so without the week gpsd dates it in the
// last week-number era's first week). NAV-TIMEUTC is left as it is: the
// window sets the PC clock from it.
struct GpsdMessage {
  std::string_view name;
  std::uint8_t messageClass = 0;
  std::uint8_t id = 0;
  std::uint8_t rate = 0;  // one message per `rate` navigation solutions
};
inline constexpr std::array<GpsdMessage, 1> kGpsdMessages{{
    {"NAV-TIMEGPS", 0x01, 0x20, 10},
}};

// Switches kGpsdMessages on for gps-forward: on each link to the device (at
// the start and after it came back), until they were sent; off at the close.
class GpsdMessages {
 public:
  explicit GpsdMessages(core::session::DeviceSession& session) : m_session(session) {}

  // Once a round, after the bridge's round.
  void Follow();
  // Off, when connected; before the session's own close.
  void Off();

 private:
  core::session::DeviceSession& m_session;
  bool m_on = false;  // sent on the current link
};

}  // namespace cli
