/*
 * Pins down the fixed choice lists of the settings and the conversions around them. A choice
 * exists in up to four forms: its position in the list, its caption, its typed value and the byte
 * the device stores. The tests fix the captions and their order first, then check each conversion
 * at its edges and, for time zones, there and back over the whole list. Order matters because
 * positions are turned into device bytes.
 */
#include "core/settings/fixed_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace core::settings {
namespace {

TEST(FixedLists, Enc1Entries) {
  EXPECT_EQ(std::vector<std::string>(kEnc1Entries.begin(), kEnc1Entries.end()),
            (std::vector<std::string>{"8mA", "16mA", "24mA", "32mA"}));
}

TEST(FixedLists, FramerateEntries) {
  EXPECT_EQ(std::vector<std::string>(kFramerateEntries.begin(), kFramerateEntries.end()),
            (std::vector<std::string>{"24 FPS", "25 FPS", "30 FPS"}));
}

TEST(FixedLists, TimezoneOffsetEntries) {
  const std::vector<std::string> entries = TimezoneOffsetEntries();
  // The offsets run from -47 to +48 quarter hours, 96 in all, and entry n is n - 47 quarters:
  // entry 27 is -20, or -05:00. A wrong size must stop the test here, as the loop below indexes
  // without a check.
  ASSERT_EQ(entries.size(), 96u);
  const std::vector<std::pair<int, std::string>> named{
      {0, "UTC -11:45"}, {1, "UTC -11:30"},  {27, "UTC -05:00"}, {43, "UTC -01:00"}, {46, "UTC -00:15"},
      {47, "UTC"},       {48, "UTC +00:15"}, {51, "UTC +01:00"}, {89, "UTC +10:30"}, {95, "UTC +12:00"}};
  for (const auto& [index, text] : named) EXPECT_EQ(entries[index], text) << "entry " << index;
}

TEST(FixedLists, SelectedAfterFill) {
  // Positions, not values: the frame rate starts at 25 FPS, and the time zone at -11:45 rather
  // than at UTC, which is entry 47.
  EXPECT_EQ(kEnc1SelectedAfterFill, 0);
  EXPECT_EQ(kFramerateSelectedAfterFill, 1);
  EXPECT_EQ(kTimezoneSelectedAfterFill, 0);
}

TEST(FixedLists, FramerateBitsClampToLastEntry) {
  // Two bits can hold 3, but the list ends at entry 2, so 3 falls back to 30 FPS.
  const std::vector<std::pair<std::uint8_t, int>> cases{{0, 0}, {1, 1}, {2, 2}, {3, 2}};
  for (const auto& [bits, entry] : cases)
    EXPECT_EQ(FramerateEntryFromBits(bits), entry) << "bits " << int{bits};
}

TEST(FixedLists, ZoneByteToEntry) {
  // Bytes 0 to 48 map to entry byte + 47, so 20 gives 67. Bytes 49 to 95 are the negative offsets
  // and map to byte - 49, so 76 gives 27. From 96 on there is no entry.
  const std::vector<std::pair<std::uint8_t, std::optional<int>>> cases{
      {0, 47},  {1, 48},  {20, 67},           {48, 95},           {49, 0},
      {76, 27}, {95, 46}, {96, std::nullopt}, {255, std::nullopt}};
  for (const auto& [zone, entry] : cases)
    EXPECT_EQ(TimezoneEntryFromByte(zone), entry) << "byte " << int{zone};
}

TEST(FixedLists, EntryToZoneByte) {
  // The inverse of the table above: entry 46, a quarter hour before UTC, wraps to byte 95.
  // Positions just outside the list give nothing.
  const std::vector<std::pair<int, std::optional<std::uint8_t>>> cases{
      {47, 0}, {48, 1}, {95, 48}, {0, 49}, {27, 76}, {46, 95}, {-1, std::nullopt}, {96, std::nullopt}};
  for (const auto& [entry, zone] : cases) EXPECT_EQ(TimezoneByteFromEntry(entry), zone) << "entry " << entry;
}

// What the command sends for an entry comes back as byte 41 and must select
// the same entry.
TEST(FixedLists, EveryEntrySurvivesTheDeviceRoundTrip) {
  for (int entry = 0; entry < 96; ++entry) {
    // Goes through all entries, including the wrap between 46 (byte 95) and 47 (byte 0).
    const auto zone = TimezoneByteFromEntry(entry);
    ASSERT_TRUE(zone.has_value()) << "entry " << entry;
    EXPECT_EQ(TimezoneEntryFromByte(*zone), entry) << "entry " << entry;
  }
}

// Each value's list entry and caption, and the entries that name no value.
TEST(FixedLists, ValuesAndTheirEntries) {
  EXPECT_EQ(EntryOf(DriveStrength::Milliamps8), 0);
  EXPECT_EQ(EntryOf(DriveStrength::Milliamps32), 3);
  EXPECT_EQ(DriveStrengthAt(2), DriveStrength::Milliamps24);
  EXPECT_EQ(Caption(DriveStrength::Milliamps16), "16mA");
  EXPECT_EQ(EntryOf(kFactoryDriveStrength), 3);
  EXPECT_EQ(FrameRateAt(0), FrameRate::Fps24);
  EXPECT_EQ(Caption(FrameRate::Fps30), "30 FPS");
  EXPECT_EQ(FramesPerSecond(FrameRate::Fps24), 24);
  EXPECT_EQ(FramesPerSecond(FrameRate::Fps25), 25);
  EXPECT_EQ(FramesPerSecond(FrameRate::Fps30), 30);
  // Quarter hours, entry and caption of the same offset, each checked from the value and the value
  // from the entry: 22 quarters is 5.5 hours, at entry 22 + 47 = 69.
  const std::vector<std::tuple<int, int, std::string>> zones{{-47, 0, "UTC -11:45"}, {-20, 27, "UTC -05:00"},
                                                             {-1, 46, "UTC -00:15"}, {0, 47, "UTC"},
                                                             {22, 69, "UTC +05:30"}, {48, 95, "UTC +12:00"}};
  for (const auto& [quarters, entry, caption] : zones) {
    EXPECT_EQ(EntryOf(TimezoneOffset{quarters}), entry) << quarters;
    EXPECT_EQ(TimezoneOffsetAt(entry), TimezoneOffset{quarters}) << entry;
    EXPECT_EQ(Caption(TimezoneOffset{quarters}), caption) << quarters;
  }
  // Each list is probed just before its start and just past its end; the upper bound is the list's
  // own size, 4, 3 or 96.
  for (const int entry : {-1, 4}) EXPECT_EQ(DriveStrengthAt(entry), std::nullopt) << entry;
  for (const int entry : {-1, 3}) EXPECT_EQ(FrameRateAt(entry), std::nullopt) << entry;
  for (const int entry : {-1, 96}) EXPECT_EQ(TimezoneOffsetAt(entry), std::nullopt) << entry;
}

}  // namespace
}  // namespace core::settings
