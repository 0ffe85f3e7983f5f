#pragma once

#include "config/gps/platform_actions.h"

namespace config::gps {

// The clock set through the system call (platform/system_time.h), which
// checks the process's privilege first: the PC clock on Windows, which has
// no time service to ask (MakePcClock). The call returns at once, and its
// outcome reaches `done` on the next turn of the event loop.
class DirectClock final : public SystemClock {
 public:
  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) override;
};

}  // namespace config::gps
