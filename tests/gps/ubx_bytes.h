#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gps_test {

using Bytes = std::vector<std::uint8_t>;

// The tests' own UBX encoder, written from the frame layout: sync, class,
// id, length LE, payload, Fletcher checksum over class .. payload.
inline Bytes Frame(std::uint8_t cls, std::uint8_t id, const Bytes& payload) {
  Bytes frame{0xB5,
              0x62,
              cls,
              id,
              static_cast<std::uint8_t>(payload.size() & 0xFF),
              static_cast<std::uint8_t>(payload.size() >> 8)};
  frame.insert(frame.end(), payload.begin(), payload.end());
  unsigned a = 0, b = 0;
  for (std::size_t i = 2; i < frame.size(); ++i) {
    a = (a + frame[i]) & 0xFF;
    b = (b + a) & 0xFF;
  }
  frame.push_back(static_cast<std::uint8_t>(a));
  frame.push_back(static_cast<std::uint8_t>(b));
  return frame;
}

// Little-endian field writers for building payloads.
inline void Put(Bytes& p, std::size_t at, std::uint64_t value, int width) {
  if (p.size() < at + static_cast<std::size_t>(width)) p.resize(at + static_cast<std::size_t>(width), 0);
  for (int i = 0; i < width; ++i)
    p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace gps_test
