#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct SystemTimeOutcome {
  bool set = false;
  std::string reason;  // why not, when not set: "you have no permission to change the system time"
};

// Sets the machine's clock to `unixMicroseconds` (UTC) through the system
// call, on a system without a time service to ask: Windows (SetSystemTime).
// It first enables the process's privilege to change the system time, which
// only an administrator's process holds, so that a refusal says why rather
// than failing in the call. Linux sets the clock through systemd-timedated
// instead (config/gps/timedated_clock.h), which needs no administrator.
SystemTimeOutcome SetSystemTimeUtc(std::int64_t unixMicroseconds);

}  // namespace platform
