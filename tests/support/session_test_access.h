#pragma once

#include "core/session/device_session.h"

namespace core::session {

// Lets a test set the session's flags by hand.
struct DeviceSessionTestAccess {
  static link::LinkFlags& Flags(DeviceSession& session) { return session.m_flags; }
};

}  // namespace core::session
