#pragma once

// The simulator's own UBX encoder, written from the frame layout (sync B5 62,
// class, id, 16-bit little-endian length, payload, 8-bit Fletcher checksum
// over class .. payload). Shares nothing with the programs' parser.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// The checksum bytes A and B over a frame's class .. payload.
std::array<std::uint8_t, 2> UbxChecksum(std::span<const std::uint8_t> classToPayload);

std::vector<std::uint8_t> UbxFrame(std::uint8_t messageClass, std::uint8_t id,
                                   const std::vector<std::uint8_t>& payload);

// Little-endian field writer: `width` bytes of `value` at `offset`.
void PutLe(std::vector<std::uint8_t>& payload, std::size_t offset, std::uint64_t value, int width);

}  // namespace sim
