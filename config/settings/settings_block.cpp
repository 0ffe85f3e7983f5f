/*
 * Decodes the device's settings report into a SettingsBlock and tells from the firmware version
 * number which optional reads and fields apply. DecodeSettingsBlock checks the length first, then
 * picks fields from fixed byte offsets, undoing the device's offset encoding of the dividers. The
 * timecode part is filled only when HasTimecode accepts the version, so callers must test it
 * before use.
 */
#include "config/settings/settings_block.h"

#include <algorithm>

namespace config::settings {

namespace {

constexpr std::uint16_t kLastVersionWithoutBlock4 = 275;
constexpr std::uint16_t kLastVersionWithoutTimecode = 279;

constexpr std::size_t kOutputByte = 1;
constexpr std::size_t kDriveByte = 2;
constexpr std::size_t kGpsOffset = 3;
constexpr std::size_t kN31Offset = 6;
constexpr std::size_t kN2HsByte = 9;
constexpr std::size_t kN2LsOffset = 10;
constexpr std::size_t kN1HsByte = 13;
constexpr std::size_t kNc1LsOffset = 14;
constexpr std::size_t kNc2LsOffset = 17;
constexpr std::size_t kBwByte = 21;
constexpr std::size_t kTimecodeByte = 40;
constexpr std::size_t kTimeZoneByte = 41;

constexpr int kLastDriveStrength = 3;

// Low byte first: 0x10, 0x27, 0x00 gives 0x2710, or 10000. The result never exceeds 0xFFFFFF, so
// adding 1 to it cannot overflow. The caller must ensure that offset + 2 lies inside the span.
std::int32_t Le24(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(bytes[offset]) | (static_cast<std::int32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::int32_t>(bytes[offset + 2]) << 16);
}

}  // namespace

bool HasBlock4Read(std::uint16_t versionNumber) {
  return versionNumber > kLastVersionWithoutBlock4;
}

// The bound is exclusive: 279 gives false, 280 gives true.
bool HasTimecode(std::uint16_t versionNumber) {
  return versionNumber > kLastVersionWithoutTimecode;
}

std::optional<SettingsBlock> DecodeSettingsBlock(std::span<const std::uint8_t> report,
                                                 std::uint16_t versionNumber) {
  if (report.size() < kSettingsBlockLength) return std::nullopt;

  SettingsBlock block;
  block.outputEnabled = (report[kOutputByte] & 0x01u) != 0;
  // A raw byte above 3 is held at 3, because the readback uses this value directly as the Enc1
  // list index.
  block.driveStrength = std::min<int>(report[kDriveByte], kLastDriveStrength);
  block.pll.GPS = Le24(report, kGpsOffset);
  // Stored as value minus 1, so raw 0 means divide by 1; the HS dividers are stored minus 4, so
  // raw 6 means 10.
  block.pll.N31 = Le24(report, kN31Offset) + 1;
  block.pll.N2_HS = report[kN2HsByte] + 4;
  block.pll.N2_LS = Le24(report, kN2LsOffset) + 1;
  block.pll.N1_HS = report[kN1HsByte] + 4;
  block.pll.NC1_LS = Le24(report, kNc1LsOffset) + 1;
  block.pll.NC2_LS = Le24(report, kNc2LsOffset) + 1;
  block.pll.BW = report[kBwByte];

  if (HasTimecode(versionNumber)) {
    const std::uint8_t timecode = report[kTimecodeByte];
    // A byte of 0x82 gives on = true and frame rate index 2; the time zone byte stays raw for the
    // caller to map.
    block.timecode = TimecodeBlock{
        .on = (timecode & 0x80u) != 0,
        .frameRateIndex = static_cast<std::uint8_t>(timecode & 0x03u),
        .timeZone = report[kTimeZoneByte],
    };
  }
  return block;
}

}  // namespace config::settings
