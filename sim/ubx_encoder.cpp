/*
 * Wraps a payload in a UBX frame and writes integer fields into a payload, low byte first.
 */
#include "sim/ubx_encoder.h"

namespace sim {

std::vector<std::uint8_t> UbxFrame(std::uint8_t messageClass, std::uint8_t id,
                                   const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> frame{0xB5, 0x62, messageClass, id};
  frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFFu));
  frame.push_back(static_cast<std::uint8_t>((payload.size() >> 8) & 0xFFu));
  frame.insert(frame.end(), payload.begin(), payload.end());
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  // Starts past the two sync bytes and ends before the checksum is appended. Class 01, id 30, no
  // payload: a ends at 31, b goes 01, 32, 63, 94 (hex).
  for (std::size_t i = 2; i < frame.size(); ++i) {
    a = static_cast<std::uint8_t>(a + frame[i]);
    b = static_cast<std::uint8_t>(b + a);
  }
  frame.push_back(a);
  frame.push_back(b);
  return frame;
}

void PutLe(std::vector<std::uint8_t>& payload, std::size_t offset, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    // The payload must already be long enough; at() throws otherwise.
    payload.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace sim
