#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::settings {

// The output drive strength; its value is the DriveStrength byte and the
// Enc1 entry.
enum class DriveStrength : std::uint8_t { Milliamps8, Milliamps16, Milliamps24, Milliamps32 };
inline constexpr DriveStrength kFactoryDriveStrength = DriveStrength::Milliamps32;

// Enc1: the drive strengths in entry order.
inline constexpr std::array<std::string_view, 4> kEnc1Entries{"8mA", "16mA", "24mA", "32mA"};
inline constexpr int kEnc1SelectedAfterFill = 0;

// The timecode frame rate; its value is bits 0..1 of the TimecodeSettings
// byte and the Framerate entry.
enum class FrameRate : std::uint8_t { Fps24, Fps25, Fps30 };

// Framerate: the frame rates in entry order.
inline constexpr std::array<std::string_view, 3> kFramerateEntries{"24 FPS", "25 FPS", "30 FPS"};
inline constexpr int kFramerateSelectedAfterFill = 1;

// The timecode time-zone offset from UTC in quarter hours, -47 (-11:45) to
// 48 (+12:00).
struct TimezoneOffset {
  int quarterHours = 0;

  bool operator==(const TimezoneOffset&) const = default;
};

// TimezoneOffset: entry i is an offset of (i - 47) quarter hours from UTC,
// -11:45 (entry 0) to +12:00 (entry 95).
inline constexpr int kTimezoneOffsetCount = 96;
inline constexpr int kTimezoneUtcEntry = 47;
inline constexpr int kTimezoneSelectedAfterFill = 0;

// The list entry of a value, and the value of an entry (nullopt: the entry
// index names none, as -1 for a list with nothing selected).
int EntryOf(DriveStrength strength);
int EntryOf(FrameRate rate);
int EntryOf(TimezoneOffset offset);
std::optional<DriveStrength> DriveStrengthAt(int entry);
std::optional<FrameRate> FrameRateAt(int entry);
std::optional<TimezoneOffset> TimezoneOffsetAt(int entry);

// The entries' captions: "8mA", "25 FPS", "UTC +05:30".
std::string_view Caption(DriveStrength strength);
std::string_view Caption(FrameRate rate);
std::string Caption(TimezoneOffset offset);

// Frames per second: 24, 25, 30.
int FramesPerSecond(FrameRate rate);

// "UTC" for entry 47, else "UTC +hh:mm" / "UTC -hh:mm"; all 96 in entry order.
std::vector<std::string> TimezoneOffsetEntries();

// Framerate entry for the frame-rate bits of settings byte 40 (0..3). Bits = 3
// names no rate: it is shown as the last entry, "30 FPS", as the drive
// strength clamps to its last entry.
int FramerateEntryFromBits(std::uint8_t frameRateIndex);

// TimezoneOffset entry for settings byte 41, quarter hours modulo 96: 0..48
// (+0:00..+12:00) -> entry v + 47; 49..95 (-11:45..-0:15) -> entry v - 49.
// Any other byte selects nothing: std::nullopt (the list keeps its selection).
std::optional<int> TimezoneEntryFromByte(std::uint8_t zoneByte);

// The byte sent for a TimezoneOffset entry: entries 47..95 -> 0..48, entries
// 0..46 -> 49..95 (the negative offsets plus 96). std::nullopt when no entry
// (index outside 0..95) is selected.
std::optional<std::uint8_t> TimezoneByteFromEntry(int entry);

}  // namespace core::settings
