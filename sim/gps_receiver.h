#pragma once

// A synthetic u-blox receiver: the payloads of its navigation messages for
// one navigation solution. Plausible, deterministic values: a fixed place
// with a height that wanders by a few centimetres, twelve channels whose
// satellites, spread around the sky, climb and sink over tens of minutes (a
// good fix: an HDOP near 1), UTC time from a start time with solutions on
// whole tenths of a UTC second, a clock drift that wanders slowly between -40
// and +40 ns/s, and no fix until `fixAfter` has passed.

#include <chrono>
#include <cstdint>
#include <vector>

namespace sim {

struct GpsReceiverConfig {
  std::int64_t startUnixSeconds = 1'767'225'600;  // UTC time at device time 0: 2026-01-01 00:00:00
  std::chrono::microseconds startFraction{0};     // ... plus this part of a second (0 to 1 s)
  std::chrono::microseconds fixAfter{0};          // no fix (and no valid time) before this device time
};

// Sets the UTC time at device time 0 to now, to the microsecond, so that the
// receiver's time agrees with the machine's clock.
void StartNow(GpsReceiverConfig& config);

// Message classes and ids the receiver produces. The simulator keeps its own
// copy of these wire numbers rather than the programs' message table
// (core/gps/ubx_messages.h), so that a wrong number there is not matched by
// the same wrong number here.
inline constexpr std::uint8_t kUbxNav = 0x01;
inline constexpr std::uint8_t kNavPvt = 0x07;
inline constexpr std::uint8_t kNavTimeGps = 0x20;
inline constexpr std::uint8_t kNavTimeUtc = 0x21;
inline constexpr std::uint8_t kNavClock = 0x22;
inline constexpr std::uint8_t kNavSvInfo = 0x30;

// Navigation solutions per second.
inline constexpr int kSolutionsPerSecond = 10;
inline constexpr int kChannels = 12;

// The position the receiver reports (1e-7 degree) and its mean height (mm).
inline constexpr std::int32_t kLatitude = 514'778'000;  // 51.4778 N
inline constexpr std::int32_t kLongitude = -15'000;     // 0.0015 W
inline constexpr std::int32_t kHeight = 45'000;

class GpsReceiver {
 public:
  explicit GpsReceiver(GpsReceiverConfig config = {}) : m_config(config) {}

  // The payload of message `id` (class NAV) for the solution at device time
  // `at`; empty for an id the receiver does not produce.
  std::vector<std::uint8_t> Payload(std::uint8_t id, std::chrono::microseconds at) const;

  bool HasFix(std::chrono::microseconds at) const { return at >= m_config.fixAfter; }
  // Solutions fall on whole tenths of a UTC second: solution n, n tenths after
  // the start's whole second, at device time SolutionTime(n); the last one at or
  // before device time `at` is SolutionAt(at).
  std::int64_t SolutionAt(std::chrono::microseconds at) const;
  std::chrono::microseconds SolutionTime(std::int64_t n) const;
  // ns/s at `at`.
  static std::int32_t ClockDrift(std::chrono::microseconds at);

 private:
  std::vector<std::uint8_t> NavPvt(std::chrono::microseconds at) const;
  std::vector<std::uint8_t> NavTimeGps(std::chrono::microseconds at) const;
  std::vector<std::uint8_t> NavTimeUtc(std::chrono::microseconds at) const;
  std::vector<std::uint8_t> NavClock(std::chrono::microseconds at) const;
  std::vector<std::uint8_t> NavSvInfo(std::chrono::microseconds at) const;
  int UsedSatellites(std::chrono::microseconds at) const;

  GpsReceiverConfig m_config;
};

}  // namespace sim
