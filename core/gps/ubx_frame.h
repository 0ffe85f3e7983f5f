#pragma once

#include <cstdint>
#include <vector>

#include "core/gps/ubx_parser.h"

namespace core::gps {

// Appends the whole frame of `message` to `out` as it came from the receiver:
// sync 0xB5 0x62, class, id, the length low byte first, the payload and the
// two checksum bytes the parser checked.
void AppendFrameBytes(const UbxMessage& message, std::vector<std::uint8_t>& out);

}  // namespace core::gps
