/*
 * Walks a capture from sync pair to sync pair and collects where checksum-valid NAV-PVT frames
 * start.
 */
#include "sim/capture_epochs.h"

#include "sim/gps_receiver.h"
#include "sim/ubx_encoder.h"

namespace sim {

std::vector<std::size_t> NavPvtOffsets(std::span<const std::uint8_t> capture) {
  constexpr std::size_t kHeader = 6;  // sync pair, class, id, length
  constexpr std::size_t kChecksum = 2;
  std::vector<std::size_t> offsets;
  // at never passes capture.size(), as each step is first checked against the bytes left, so this
  // subtraction cannot wrap.
  for (std::size_t at = 0; capture.size() - at >= kHeader + kChecksum;) {
    if (capture[at] != 0xB5 || capture[at + 1] != 0x62) {
      ++at;
      continue;
    }
    const std::size_t length = capture[at + 4] | (static_cast<std::size_t>(capture[at + 5]) << 8);
    const std::size_t size = kHeader + length + kChecksum;
    if (capture.size() - at < size) break;
    // The sum covers class, id, length and payload: 96 bytes for a 92-byte NAV-PVT.
    const auto checksum = UbxChecksum(capture.subspan(at + 2, 4 + length));
    const bool valid = checksum[0] == capture[at + kHeader + length] && checksum[1] == capture[at + size - 1];
    if (valid && capture[at + 2] == kUbxNav && capture[at + 3] == kNavPvt) offsets.push_back(at);
    at += size;
  }
  return offsets;
}

}  // namespace sim
