#pragma once

#include "config/gps/platform_actions.h"

namespace config::gps {

// A clock that is never set: for a simulated receiver, whose time must not
// reach the machine's clock.
class UntouchedClock final : public SystemClock {
 public:
  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject* context, Done done) override;
};

}  // namespace config::gps
