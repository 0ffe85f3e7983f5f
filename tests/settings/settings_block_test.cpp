/*
 * Pins down how a raw settings block becomes decoded values, by changing a few bytes of a known 10
 * MHz block and comparing the result. TenMegahertzBlock supplies the base, Patched overlays a
 * case's bytes, and DecodeSettingsBlock turns them into output, drive, divider and timecode
 * values. Further tables cover the block lengths that decode and the firmware versions that open
 * each feature. The version passed in matters, since the timecode bytes are read from 280 on.
 */
#include "core/settings/settings_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/fixed_lists.h"
#include "settings/case_name.h"

namespace core::settings {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Patch = std::vector<std::pair<std::size_t, std::uint8_t>>;

// The 10 MHz settings: command-4 bytes 2..20 = 40 7D 01 00 00 00 06 69 18 00 01
// 79 00 00 79 00 00 00 09, so block bytes 3..21 hold them.
Bytes TenMegahertzBlock(std::size_t length = 42) {
  // Bytes outside the fields stay zero, which decodes as output off, drive entry 0, timecode off,
  // 24 FPS and UTC. The length must be at least 22, as the loop below writes up to block[21].
  Bytes block(length, 0);
  // Multi-byte fields are little-endian, and the dividers are stored less their minimum, while GPS
  // and BW are stored as they are: 40 7D 01 is 0x017D40 = 97600, but 69 18 00 is 6249 and reads as
  // N2_LS 6250, and 06 reads as N2_HS 10.
  const Bytes fields{0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x06, 0x69, 0x18, 0x00,
                     0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x09};
  for (std::size_t i = 0; i < fields.size(); ++i) block[3 + i] = fields[i];
  return block;
}

// Works on its own copy of the block. Offsets must lie inside it, since operator[] does no bounds
// check.
Bytes Patched(Bytes block, const Patch& patch) {
  for (const auto& [offset, value] : patch) block[offset] = value;
  return block;
}

struct FieldCase {
  std::string name;
  Patch patch;  // applied to the 10 MHz block
  bool outputEnabled;
  // The list entry, not milliamps: 2 is 24 mA and 3 is 32 mA. Stored bytes 7 and 255 also read as
  // 3.
  int driveStrength;
  // Values after decoding, so a stored zero appears as 1 for N31 and as 4 for N2_HS and N1_HS.
  // NC1_LS stored as FF FF FF becomes 16777216, one more than 24 bits can hold.
  std::int32_t GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW;
};

class SettingsBlockFields : public testing::TestWithParam<FieldCase> {};

TEST_P(SettingsBlockFields, Decodes) {
  const FieldCase& c = GetParam();
  const auto block = DecodeSettingsBlock(Patched(TenMegahertzBlock(), c.patch), 280);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->outputEnabled, c.outputEnabled);
  EXPECT_EQ(EntryOf(block->driveStrength), c.driveStrength);
  EXPECT_EQ(block->pll.GPS, c.GPS);
  EXPECT_EQ(block->pll.N31, c.N31);
  EXPECT_EQ(block->pll.N2_HS, c.N2_HS);
  EXPECT_EQ(block->pll.N2_LS, c.N2_LS);
  EXPECT_EQ(block->pll.N1_HS, c.N1_HS);
  EXPECT_EQ(block->pll.NC1_LS, c.NC1_LS);
  EXPECT_EQ(block->pll.NC2_LS, c.NC2_LS);
  EXPECT_EQ(block->pll.BW, c.BW);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBlockFields,
    testing::Values(
        FieldCase{"TenMegahertz", {}, false, 0, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"OutputBit0Set", {{1, 0x01}}, true, 0, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"OutputOtherBitsIgnored", {{1, 0xFE}}, false, 0, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"Drive24mA", {{2, 2}}, false, 2, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"Drive7ReadAs32mA", {{2, 7}}, false, 3, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"Drive255ReadAs32mA", {{2, 0xFF}}, false, 3, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{
            "N31FieldZeroIsOne", {{6, 0}, {7, 0}, {8, 0}}, false, 0, 97600, 1, 10, 6250, 5, 122, 122, 9},
        FieldCase{"N31ThreeBytesLittleEndian",
                  {{6, 0x01}, {7, 0x02}, {8, 0x03}},
                  false,
                  0,
                  97600,
                  197122,
                  10,
                  6250,
                  5,
                  122,
                  122,
                  9},
        FieldCase{"N2HsByteZeroIsFour", {{9, 0}}, false, 0, 97600, 1, 4, 6250, 5, 122, 122, 9},
        FieldCase{"N1HsByteZeroIsFour", {{13, 0}}, false, 0, 97600, 1, 10, 6250, 4, 122, 122, 9},
        FieldCase{"MaxFields",
                  {{3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {14, 0xFF}, {15, 0xFF}, {16, 0xFF}, {21, 0xFF}},
                  false,
                  0,
                  16777215,
                  1,
                  10,
                  6250,
                  5,
                  16777216,
                  122,
                  255},
        FieldCase{
            "Nc2LsApartFromNc1Ls", {{17, 0x00}, {18, 0x01}}, false, 0, 97600, 1, 10, 6250, 5, 122, 257, 9},
        FieldCase{"UnusedBytesIgnored",
                  {{20, 0xFF}, {22, 0xFF}, {39, 0xFF}},
                  false,
                  0,
                  97600,
                  1,
                  10,
                  6250,
                  5,
                  122,
                  122,
                  9}),
    testing_support::CaseName());

TEST(SettingsBlockTexts, TenMegahertzBoxesShowPlainDigits) {
  const auto block = DecodeSettingsBlock(TenMegahertzBlock(), 280);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(planner::ToFieldTexts(block->pll),
            (planner::PllFieldTexts{"97600", "1", "10", "6250", "5", "122", "122", "9"}));
}

struct TimecodeCase {
  std::string name;
  std::uint16_t version;
  // Bit 7 is the on switch and bits 0 and 1 are the rate: 0x7E has bit 7 clear and rate bits 2, so
  // it means off at 30 FPS.
  std::uint8_t byte40;
  // Quarter hours from UTC, where 49 to 95 stand for value - 96: 76 gives -20 quarters, which is
  // UTC -05:00. 96 and 255 select no entry.
  std::uint8_t byte41;
  bool read;  // bytes 40 and 41 taken at all
  bool on;
  std::string framerate;
  std::optional<std::string> zone;  // nullopt: no entry selected
};

class SettingsBlockTimecode : public testing::TestWithParam<TimecodeCase> {};

TEST_P(SettingsBlockTimecode, SelectsEntries) {
  const TimecodeCase& c = GetParam();
  const auto block =
      DecodeSettingsBlock(Patched(TenMegahertzBlock(), {{40, c.byte40}, {41, c.byte41}}), c.version);
  ASSERT_TRUE(block.has_value());
  ASSERT_EQ(block->timecode.has_value(), c.read);
  if (!c.read) return;
  EXPECT_EQ(block->timecode->on, c.on);
  // Rate bits 3 have no entry of their own, and FramerateEntryFromBits takes them to the last one,
  // 30 FPS.
  EXPECT_EQ(kFramerateEntries.at(FramerateEntryFromBits(block->timecode->frameRateIndex)), c.framerate);
  const auto entry = TimezoneEntryFromByte(block->timecode->timeZone);
  // Once both sides agree on whether a zone exists, the check on entry below also covers the
  // dereference of c.zone.
  ASSERT_EQ(entry.has_value(), c.zone.has_value());
  if (entry) {
    EXPECT_EQ(TimezoneOffsetEntries().at(*entry), *c.zone);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBlockTimecode,
    testing::Values(TimecodeCase{"Zone0IsUtc", 280, 0x00, 0, true, false, "24 FPS", "UTC"},
                    TimecodeCase{"Zone48IsPlus12", 280, 0x00, 48, true, false, "24 FPS", "UTC +12:00"},
                    TimecodeCase{"Zone49IsMinus1145", 280, 0x00, 49, true, false, "24 FPS", "UTC -11:45"},
                    TimecodeCase{"Zone95IsMinus0015", 280, 0x00, 95, true, false, "24 FPS", "UTC -00:15"},
                    TimecodeCase{"Zone96SelectsNothing", 280, 0x00, 96, true, false, "24 FPS", std::nullopt},
                    TimecodeCase{"Zone255SelectsNothing", 280, 0x00, 255, true, false, "24 FPS",
                                 std::nullopt},
                    TimecodeCase{"Byte40x81IsOn25Fps", 280, 0x81, 0, true, true, "25 FPS", "UTC"},
                    TimecodeCase{"Byte40x82IsOn30Fps", 280, 0x82, 0, true, true, "30 FPS", "UTC"},
                    TimecodeCase{"MiddleBitsIgnored", 280, 0x7E, 0, true, false, "30 FPS", "UTC"},
                    TimecodeCase{"RateBits3ShownAs30Fps", 280, 0x83, 0, true, true, "30 FPS", "UTC"},
                    TimecodeCase{"IgnoredAtFirmware279", 279, 0x81, 76, false, false, "", std::nullopt},
                    TimecodeCase{"ReadAtFirmware280", 280, 0x81, 76, true, true, "25 FPS", "UTC -05:00"}),
    testing_support::CaseName());

struct LengthCase {
  std::string name;
  std::size_t length;
  std::uint16_t version;
  bool decodes;
};

class SettingsBlockLength : public testing::TestWithParam<LengthCase> {};

// The block must reach offset 41, so 42 bytes is the least that decodes. This holds at 279 too,
// although the timecode bytes go unused there. A longer block decodes from the same offsets.
TEST_P(SettingsBlockLength, ShortBlockFails) {
  const LengthCase& c = GetParam();
  const auto block = DecodeSettingsBlock(TenMegahertzBlock(c.length), c.version);
  ASSERT_EQ(block.has_value(), c.decodes);
  if (block) {
    EXPECT_EQ(block->pll.GPS, 97600);
  }
}

// Can share the fixture's name because the table cases register under Table/SettingsBlockLength.
TEST(SettingsBlockLength, EmptyFails) {
  EXPECT_FALSE(DecodeSettingsBlock({}, 280).has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsBlockLength,
                         testing::Values(LengthCase{"Bytes41Fails", 41, 280, false},
                                         LengthCase{"Bytes41FailsWithoutTimecode", 41, 279, false},
                                         LengthCase{"Bytes42Decodes", 42, 280, true},
                                         LengthCase{"Bytes65Decodes", 65, 280, true}),
                         testing_support::CaseName());

struct GateCase {
  std::string name;
  std::uint16_t version;
  bool block4;
  bool timecode;
};

class FirmwareGates : public testing::TestWithParam<GateCase> {};

// Each gate stays open from its first version on: block 4 from 276, timecode from 280. Versions
// 276 to 279 therefore have the first without the second.
TEST_P(FirmwareGates, OpenAboveTheirVersions) {
  const GateCase& c = GetParam();
  EXPECT_EQ(HasBlock4Read(c.version), c.block4);
  EXPECT_EQ(HasTimecode(c.version), c.timecode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirmwareGates,
    testing::Values(GateCase{"V261", 261, false, false}, GateCase{"V275", 275, false, false},
                    GateCase{"V276", 276, true, false}, GateCase{"V279", 279, true, false},
                    GateCase{"V280", 280, true, true}, GateCase{"VFFFF", 0xFFFF, true, true}),
    testing_support::CaseName());

}  // namespace
}  // namespace core::settings
