/*
 * Converts settings between typed values, list indices and the bytes exchanged with the device,
 * and makes their captions. Drive strengths and frame rates convert by a plain cast, so their
 * enumerators and caption arrays must keep the same order. Time zones need arithmetic, since the
 * list runs from negative to positive while the byte wraps negative offsets to the top.
 * Conversions from an index check its range; those from a typed value do not.
 */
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
  // The dereference relies on entry staying in the range that TimezoneOffsetAt accepts.
  for (int entry = 0; entry < kTimezoneOffsetCount; ++entry)
    entries.push_back(Caption(*TimezoneOffsetAt(entry)));
  return entries;
}

int EntryOf(DriveStrength strength) {
  return static_cast<int>(strength);
}

int EntryOf(FrameRate rate) {
  return static_cast<int>(rate);
}

// An offset outside -47..48 gives an index outside 0..95, which TimezoneOffsetAt and
// TimezoneByteFromEntry refuse.
int EntryOf(TimezoneOffset offset) {
  return offset.quarterHours + kTimezoneUtcEntry;
}

std::optional<DriveStrength> DriveStrengthAt(int entry) {
  if (entry < 0 || entry >= static_cast<int>(kEnc1Entries.size())) return std::nullopt;
  return static_cast<DriveStrength>(entry);
}

std::optional<FrameRate> FrameRateAt(int entry) {
  if (entry < 0 || entry >= static_cast<int>(kFramerateEntries.size())) return std::nullopt;
  return static_cast<FrameRate>(entry);
}

std::optional<TimezoneOffset> TimezoneOffsetAt(int entry) {
  if (entry < 0 || entry >= kTimezoneOffsetCount) return std::nullopt;
  return TimezoneOffset{entry - kTimezoneUtcEntry};
}

std::string_view Caption(DriveStrength strength) {
  return kEnc1Entries[static_cast<std::size_t>(EntryOf(strength))];
}

std::string_view Caption(FrameRate rate) {
  return kFramerateEntries[static_cast<std::size_t>(EntryOf(rate))];
}

std::string Caption(TimezoneOffset offset) {
  const int quarters = offset.quarterHours;
  if (quarters == 0) return "UTC";
  // The sign is written separately because the hours alone can lose it: -1 quarter is 15 minutes,
  // shown as "UTC -00:15". For 22 quarters, 330 minutes split into 5 and 30.
  const int minutes = std::abs(quarters) * kMinutesPerQuarter;
  return std::string(quarters > 0 ? "UTC +" : "UTC -") + TwoDigits(minutes / 60) + ":" +
         TwoDigits(minutes % 60);
}

int FramesPerSecond(FrameRate rate) {
  // Indexed by the enumerator, so a new frame rate needs its number here at the same position.
  constexpr std::array<int, 3> kFramesPerSecond{24, 25, 30};
  return kFramesPerSecond[static_cast<std::size_t>(EntryOf(rate))];
}

int FramerateEntryFromBits(std::uint8_t frameRateIndex) {
  return std::min<int>(frameRateIndex, static_cast<int>(kFramerateEntries.size()) - 1);
}

std::optional<int> TimezoneEntryFromByte(std::uint8_t zoneByte) {
  if (zoneByte <= kLastNonNegativeZoneByte) return zoneByte + kTimezoneUtcEntry;
  // Byte 95 stands for -1 quarter hour and gives 95 - 49 = 46, the entry just before UTC.
  if (zoneByte < kTimezoneOffsetCount) return zoneByte - (kLastNonNegativeZoneByte + 1);
  return std::nullopt;
}

std::optional<std::uint8_t> TimezoneByteFromEntry(int entry) {
  if (entry < 0 || entry >= kTimezoneOffsetCount) return std::nullopt;
  if (entry >= kTimezoneUtcEntry) return static_cast<std::uint8_t>(entry - kTimezoneUtcEntry);
  // Inverse of TimezoneEntryFromByte: entry 46 returns to 46 + 49 = 95, and entry 0 to 49.
  return static_cast<std::uint8_t>(entry + kLastNonNegativeZoneByte + 1);
}

}  // namespace core::settings
