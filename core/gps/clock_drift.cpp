/*
 * Picks the clock drift readings worth sending and packs them into two bytes; m_last carries over
 * between calls as the reference for the next reading.
 */
#include "core/gps/clock_drift.h"

#include <algorithm>

namespace core::gps {
namespace {

constexpr std::uint32_t kAccuracyBelow = 500;  // ps/s
constexpr std::int64_t kChangeAbove = 20;      // ns/s

}  // namespace

std::optional<std::int16_t> ClockDriftFollower::Follow(const ClockReading& reading, bool connected) {
  if (reading.accuracy >= kAccuracyBelow) return std::nullopt;
  // Taken in 64 bits, because the difference of two int32 values can overflow 32.
  const std::int64_t change = static_cast<std::int64_t>(reading.drift) - m_last;
  if (change <= kChangeAbove && change >= -kChangeAbove) return std::nullopt;
  // Stored before the connection test, so a reading without a device moves the reference too,
  // unclamped.
  m_last = reading.drift;
  if (!connected) return std::nullopt;
  m_last = std::clamp(m_last, -kLimit, kLimit);
  return static_cast<std::int16_t>(m_last);
}

std::array<std::uint8_t, 2> ClockDriftPayload(std::int16_t drift) {
  const auto bits = static_cast<std::uint16_t>(drift);
  // A drift of -2 is 0xFFFE and gives the bytes FE FF.
  return {static_cast<std::uint8_t>(bits & 0xFFu), static_cast<std::uint8_t>(bits >> 8)};
}

}  // namespace core::gps
