#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/planner/pll_fields.h"
#include "core/settings/fixed_lists.h"

namespace core::settings {

// Firmware gates on the device's VersionNumber.
// Above 275 (1.14 on): the block-4 read before the settings read.
bool HasBlock4Read(std::uint16_t versionNumber);
// Above 279 (1.18 on): the timecode generator, bytes 40 and 41 of the block.
inline constexpr std::uint16_t kFirstTimecodeVersion = 280;
bool HasTimecode(std::uint16_t versionNumber);

// The settings block is the feature report the device returns to a read that
// no ReadBlock selected. Byte map (unsigned, multi-byte fields little-endian):
//   0       report ID, 0
//   1       bit 0: output enabled; other bits unused
//   2       drive-strength index 0..3 (above 3 read as 3)
//   3..5    GPS reference frequency, Hz (24 bits)
//   6..8    N31 - 1 (24 bits)
//   9       N2_HS - 4
//   10..12  N2_LS - 1 (24 bits)
//   13      N1_HS - 4
//   14..16  NC1_LS - 1 (24 bits)
//   17..19  NC2_LS - 1 (24 bits)
//   20      unused
//   21      BW
//   22..39  unused
//   40      timecode firmware only: bit 7 timecode on, bits 0..1 frame-rate index
//   41      timecode firmware only: time-zone offset in quarter hours, modulo 96
// Bytes 3..21 are the PllSettings (command 4) payload one byte further on:
// block byte n + 1 holds what command-4 report byte n sets.
inline constexpr std::size_t kSettingsBlockLength = 42;

struct TimecodeBlock {
  bool on = false;                  // byte 40 bit 7
  std::uint8_t frameRateIndex = 0;  // byte 40 AND 3, 0..3 (3 has no list entry)
  std::uint8_t timeZone = 0;        // byte 41 as read, 0..255
};

// The decoded block, fields as the boxes show them (offsets already added).
struct SettingsBlock {
  bool outputEnabled = false;
  DriveStrength driveStrength = DriveStrength::Milliamps8;
  planner::PllValues pll;                 // the eight divider fields
  std::optional<TimecodeBlock> timecode;  // only when HasTimecode(version)
};

// Decodes `report` (byte 0 = report ID) read from firmware `versionNumber`.
// A report shorter than kSettingsBlockLength is a failed read: std::nullopt.
std::optional<SettingsBlock> DecodeSettingsBlock(std::span<const std::uint8_t> report,
                                                 std::uint16_t versionNumber);

}  // namespace core::settings
