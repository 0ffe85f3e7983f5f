#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace core::link {

// Device fields and UBX payload fields wider than a byte are little-endian (the
// one helper of the core for them). A field of `width` bytes
// holds the `width` low bytes of a 32-bit value.
inline void PutLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                            std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t GetLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                     std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace core::link
