#pragma once

#include "config/session/device_session.h"

namespace config::session {

// Lets a test set the session's flags by hand.
struct DeviceSessionTestAccess {
  static link::LinkFlags& Flags(DeviceSession& session) { return session.m_flags; }
};

}  // namespace config::session
