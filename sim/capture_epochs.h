#pragma once

// The epochs of a recorded UBX stream, by which a replay can be paced
// (sim/gps_stream.h): each navigation solution's messages begin with its
// NAV-PVT, so an epoch runs from one NAV-PVT frame to the next.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// The offsets in `capture` at which a whole, checksum-valid NAV-PVT frame
// (class 0x01, id 0x07) starts, in order. The walk reads the capture as a
// receiver's reader does: from a sync pair it takes the declared frame whole,
// valid or not, so that the bytes of a payload are never taken for a frame;
// a frame cut off by the end of the capture ends the walk. Linear in the
// capture's size.
std::vector<std::size_t> NavPvtOffsets(std::span<const std::uint8_t> capture);

}  // namespace sim
