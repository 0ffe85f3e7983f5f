#pragma once

#include "config/gps/platform_actions.h"

namespace config::gps {

// The clock set through the system's time service: systemd-timedated's
// SetTime on the system bus, which checks the caller's authorisation with
// polkit, so the program need not run as root.
class TimedatedClock final : public SystemClock {
 public:
  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) override;
};

// A clock that is never set: for a simulated receiver, whose time must not
// reach the machine's clock.
class UntouchedClock final : public SystemClock {
 public:
  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) override;
};

}  // namespace config::gps
