#pragma once

#include "config/gps/platform_actions.h"

namespace config::gps {

// The clock set through the system's time service: systemd-timedated's
// SetTime on the system bus, which checks the caller's authorisation with
// polkit, so the program need not run as root. The PC clock on all but
// Windows (MakePcClock).
class TimedatedClock final : public SystemClock {
 public:
  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) override;
};

}  // namespace config::gps
