/*
 * Decodes a settings report into typed fields, with the firmware version deciding which parts
 * exist. A report that is too short yields nothing rather than a partly filled block. The divider
 * fields are read by walking the shared layout table, so their positions and widths are not
 * repeated here.
 */
#include "core/settings/settings_block.h"

#include <algorithm>

#include "core/link/little_endian.h"
#include "core/planner/pll_layout.h"

namespace core::settings {

namespace {

constexpr std::uint16_t kLastVersionWithoutBlock4 = 275;

constexpr std::size_t kOutputByte = 1;
constexpr std::size_t kDriveByte = 2;
constexpr std::size_t kTimecodeByte = 40;
constexpr std::size_t kTimeZoneByte = 41;

constexpr int kLastDriveStrength = 3;

}  // namespace

bool HasBlock4Read(std::uint16_t versionNumber) {
  return versionNumber > kLastVersionWithoutBlock4;
}

bool HasTimecode(std::uint16_t versionNumber) {
  return versionNumber >= kFirstTimecodeVersion;
}

std::optional<SettingsBlock> DecodeSettingsBlock(std::span<const std::uint8_t> report,
                                                 std::uint16_t versionNumber) {
  if (report.size() < kSettingsBlockLength) return std::nullopt;

  SettingsBlock block;
  block.outputEnabled = (report[kOutputByte] & 0x01u) != 0;
  // Clamping first keeps the index within 0..3, so the lookup has a value to dereference; a byte
  // of 200 reads as 32mA.
  block.driveStrength = *DriveStrengthAt(std::min<int>(report[kDriveByte], kLastDriveStrength));
  for (const planner::PllSlot& slot : planner::kPllLayout) {
    const auto raw =
        link::GetLittleEndian(report, planner::kSettingsBlockPllOffset + slot.payloadOffset, slot.width);
    // The raw field excludes its bias, which is added after the cast to a signed type.
    planner::FieldOf(block.pll, slot.field) = static_cast<std::int32_t>(raw) + slot.bias;
  }

  // On earlier firmware these two bytes are not interpreted and block.timecode is left as
  // constructed.
  if (HasTimecode(versionNumber)) {
    const std::uint8_t timecode = report[kTimecodeByte];
    block.timecode = TimecodeBlock{
        .on = (timecode & 0x80u) != 0,
        .frameRateIndex = static_cast<std::uint8_t>(timecode & 0x03u),
        .timeZone = report[kTimeZoneByte],
    };
  }
  return block;
}

}  // namespace core::settings
