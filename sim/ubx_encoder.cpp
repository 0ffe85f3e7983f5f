/*
 * Builds UBX frames byte by byte; PutLe fills the fields of a payload, which UbxFrame then wraps
 * with header, length and checksum.
 */
#include "sim/ubx_encoder.h"

namespace sim {

std::array<std::uint8_t, 2> UbxChecksum(std::span<const std::uint8_t> classToPayload) {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  for (const std::uint8_t byte : classToPayload) {
    a = static_cast<std::uint8_t>(a + byte);
    // Adds the `a` just updated, so the order of the bytes counts; both sums wrap at 256.
    b = static_cast<std::uint8_t>(b + a);
  }
  return {a, b};
}

std::vector<std::uint8_t> UbxFrame(std::uint8_t messageClass, std::uint8_t id,
                                   const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> frame{0xB5, 0x62, messageClass, id};
  // Only the low 16 bits of the size are sent, so a payload may have at most 65535 bytes.
  frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFFu));
  frame.push_back(static_cast<std::uint8_t>((payload.size() >> 8) & 0xFFu));
  frame.insert(frame.end(), payload.begin(), payload.end());
  const auto checksum = UbxChecksum(std::span<const std::uint8_t>(frame).subspan(2));
  frame.insert(frame.end(), checksum.begin(), checksum.end());
  return frame;
}

void PutLe(std::vector<std::uint8_t>& payload, std::size_t offset, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    // The payload must already have its full size: at() throws past the end.
    payload.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace sim
