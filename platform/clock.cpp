/*
 * Implements the real clock on std::chrono::steady_clock, whose epoch is arbitrary: only
 * differences between Now readings mean anything, not the readings themselves.
 */
#include "platform/clock.h"

#include <thread>

namespace platform {

std::chrono::microseconds SteadyClock::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace platform
