#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/gps/nav_decoder.h"

namespace core::gps {

// LastClockDrift and the rule that passes the receiver's clock drift to the
// device with command 11 (ClockDrift).
class ClockDriftFollower {
 public:
  static constexpr std::int32_t kLimit = 7500;  // ns/s, either way

  // A NAV-CLOCK reading: when its accuracy estimate is below 500 ps/s and its
  // drift lies more than 20 ns/s from the last one, the drift becomes the
  // last one. With a device connected it is then clamped to +-7500, kept so,
  // and returned to be sent; without one nothing is sent.
  std::optional<std::int16_t> Follow(const ClockReading& reading, bool connected);

  std::int32_t LastClockDrift() const { return m_last; }

 private:
  std::int32_t m_last = 0;
};

// Bytes 2 and 3 of command 11: the drift as 16-bit two's complement, low byte first.
std::array<std::uint8_t, 2> ClockDriftPayload(std::int16_t drift);

}  // namespace core::gps
