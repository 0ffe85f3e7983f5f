#include "core/settings/fixed_lists.h"

#include <algorithm>
#include <cstdlib>

namespace core::settings {

namespace {

constexpr int kMinutesPerQuarter = 15;
// Byte values 49..95 stand for the negative offsets: offset + 96.
constexpr int kLastNonNegativeZoneByte = 48;

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

}  // namespace

std::vector<std::string> TimezoneOffsetEntries() {
  std::vector<std::string> entries;
  entries.reserve(kTimezoneOffsetCount);
  for (int entry = 0; entry < kTimezoneOffsetCount; ++entry) {
    const int quarters = entry - kTimezoneUtcEntry;
    if (quarters == 0) {
      entries.emplace_back("UTC");
      continue;
    }
    const int minutes = std::abs(quarters) * kMinutesPerQuarter;
    entries.push_back(std::string(quarters > 0 ? "UTC +" : "UTC -") + TwoDigits(minutes / 60) + ":" +
                      TwoDigits(minutes % 60));
  }
  return entries;
}

int FramerateEntryFromBits(std::uint8_t frameRateIndex) {
  return std::min<int>(frameRateIndex, static_cast<int>(kFramerateEntries.size()) - 1);
}

std::optional<int> TimezoneEntryFromByte(std::uint8_t zoneByte) {
  if (zoneByte <= kLastNonNegativeZoneByte) return zoneByte + kTimezoneUtcEntry;
  if (zoneByte < kTimezoneOffsetCount) return zoneByte - (kLastNonNegativeZoneByte + 1);
  return std::nullopt;
}

std::optional<std::uint8_t> TimezoneByteFromEntry(int entry) {
  if (entry < 0 || entry >= kTimezoneOffsetCount) return std::nullopt;
  if (entry >= kTimezoneUtcEntry) return static_cast<std::uint8_t>(entry - kTimezoneUtcEntry);
  return static_cast<std::uint8_t>(entry + kLastNonNegativeZoneByte + 1);
}

}  // namespace core::settings
