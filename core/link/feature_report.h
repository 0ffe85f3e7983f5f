#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace core::link {

// Byte map of a FeatureReport of `length` bytes (length counts the ID byte):
//   0      report ID, always 0
//   1      command code
//   2..    payload; every byte not set is 0
// Returns nullopt when the payload does not fit (more than length - 2 bytes).
std::optional<std::vector<std::uint8_t>> FrameCommand(std::size_t length, std::uint8_t code,
                                                      std::span<const std::uint8_t> payload);

// The buffer handed to a feature-report read: `length` zero bytes (byte 0 is
// the report ID 0).
std::vector<std::uint8_t> FeatureReadBuffer(std::size_t length);

}  // namespace core::link
