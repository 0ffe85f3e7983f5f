/*
 * Reads the two lock indicators from the flags byte of the first report in a read.
 */
#include "core/gps/input_reports.h"

namespace core::gps {

std::optional<LockStatus> LockStatusOf(std::span<const std::uint8_t> read, std::size_t reportLength) {
  // Both lengths matter: with 2-byte reports, index 2 would be the first byte of the next report.
  if (reportLength <= kStatusFlagsByte || read.size() <= kStatusFlagsByte) return std::nullopt;
  const std::uint8_t flags = read[kStatusFlagsByte];
  return LockStatus{(flags & 0x01) != 0, (flags & 0x02) != 0};
}

}  // namespace core::gps
