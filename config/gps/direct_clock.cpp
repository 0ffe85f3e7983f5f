/*
 * Sets the time synchronously but reports it later.
 */
#include "config/gps/direct_clock.h"

#include <QTimer>

#include "platform/system_time.h"

namespace config::gps {

void DirectClock::SetUtc(std::int64_t unixMicroseconds, bool, QObject* context, Done done) {
  const platform::SystemTimeOutcome outcome = platform::SetSystemTimeUtc(unixMicroseconds);
  // Deferred, so done never runs inside SetUtc; Qt drops the call if context is destroyed first.
  QTimer::singleShot(0, context, [done = std::move(done), outcome]() {
    done({outcome.set, outcome.reason});
  });
}

std::unique_ptr<SystemClock> MakePcClock() {
  return std::make_unique<DirectClock>();
}

}  // namespace config::gps
