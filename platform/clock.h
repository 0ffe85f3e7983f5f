#pragma once

#include <chrono>

namespace platform {

// Time source and pauses. The device requests are separated by fixed pauses of
// a few milliseconds; tests inject a ManualClock so that the simulated device's
// request log shows those pauses without the test waiting for them.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::microseconds Now() const = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The machine's monotonic clock; Sleep blocks the calling thread.
class SteadyClock final : public Clock {
 public:
  std::chrono::microseconds Now() const override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// A clock that only moves when told: Sleep advances it at once.
class ManualClock final : public Clock {
 public:
  std::chrono::microseconds Now() const override { return m_now; }
  void Sleep(std::chrono::milliseconds duration) override { m_now += duration; }
  void Advance(std::chrono::microseconds duration) { m_now += duration; }

 private:
  std::chrono::microseconds m_now{0};
};

}  // namespace platform
