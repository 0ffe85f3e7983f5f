/*
 * Answers each request with the same refusal, delivered from the event loop after SetUtc has
 * returned.
 */
#include "config/gps/untouched_clock.h"

#include <QTimer>

namespace config::gps {

void UntouchedClock::SetUtc(std::int64_t, bool, QObject* context, Done done) {
  QTimer::singleShot(0, context, [done = std::move(done)]() {
    done({false, "the GPS receiver is simulated, and its time is not given to the PC"});
  });
}

}  // namespace config::gps
