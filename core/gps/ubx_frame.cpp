/*
 * Rebuilds a received frame from its parsed parts, copying the checksum bytes instead of computing
 * them afresh.
 */
#include "core/gps/ubx_frame.h"

namespace core::gps {

void AppendFrameBytes(const UbxMessage& message, std::vector<std::uint8_t>& out) {
  // Lengths from the parser stay below 0x8000, so 16 bits hold them; 300 bytes are written as 2C
  // 01.
  const auto length = static_cast<std::uint16_t>(message.payload.size());
  out.insert(out.end(), {0xB5, 0x62, message.messageClass, message.id,
                         static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)});
  out.insert(out.end(), message.payload.begin(), message.payload.end());
  out.push_back(message.checksumA);
  out.push_back(message.checksumB);
}

}  // namespace core::gps
