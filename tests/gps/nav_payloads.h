#pragma once

#include <array>
#include <vector>

#include "gps/ubx_bytes.h"

namespace gps_test {

// Sample payloads of the four messages, written from their field layouts.

// NAV-PVT, 92 bytes: 2024-03-05 07:08:09 with `validity` and the fraction,
// position -33.9 / 151.2 (1e-7 degree) at 45.678 m.
inline Bytes PvtPayload(std::uint8_t validity, std::int32_t nanoseconds = 0) {
  Bytes p(92, 0);
  Put(p, 4, 2024, 2);
  for (const auto [at, value] :
       std::array<std::array<std::uint8_t, 2>, 5>{{{6, 3}, {7, 5}, {8, 7}, {9, 8}, {10, 9}}}) {
    p[at] = value;
  }
  p[11] = validity;
  Put(p, 16, static_cast<std::uint32_t>(nanoseconds), 4);
  Put(p, 24, 1'512'000'000, 4);
  Put(p, 28, static_cast<std::uint32_t>(-339'000'000), 4);
  Put(p, 32, 45'678, 4);
  return p;
}

// NAV-TIMEUTC, 20 bytes: 2007-12-23 23:11:24 with the fraction and `validity`.
inline Bytes TimeUtcPayload(std::int32_t nanoseconds, std::uint8_t validity = 0x07) {
  Bytes p(20, 0);
  Put(p, 8, static_cast<std::uint32_t>(nanoseconds), 4);
  Put(p, 12, 2007, 2);
  for (const auto [at, value] : std::array<std::array<std::uint8_t, 2>, 6>{
           {{14, 12}, {15, 23}, {16, 23}, {17, 11}, {18, 24}, {19, validity}}}) {
    p[at] = value;
  }
  return p;
}

// NAV-CLOCK, 20 bytes.
inline Bytes ClockPayload(std::int32_t drift, std::uint32_t accuracy) {
  Bytes p(20, 0);
  Put(p, 8, static_cast<std::uint32_t>(drift), 4);
  Put(p, 16, accuracy, 4);
  return p;
}

// NAV-SVINFO with entries of channel, flags, C/N0, elevation.
inline Bytes SvInfoPayload(const std::vector<std::array<std::uint8_t, 4>>& entries) {
  Bytes p{0, 0, 0, 0, static_cast<std::uint8_t>(entries.size()), 4, 0, 0};
  for (const auto& [channel, flags, cno, elevation] : entries) {
    p.insert(p.end(), {channel, 7, flags, 4, cno, elevation, 0x2D, 0x00, 0, 0, 0, 0});
  }
  return p;
}

}  // namespace gps_test
