#include "core/settings/fixed_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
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
  ASSERT_EQ(entries.size(), 96u);
  const std::vector<std::pair<int, std::string>> named{
      {0, "UTC -11:45"}, {1, "UTC -11:30"},  {27, "UTC -05:00"}, {43, "UTC -01:00"}, {46, "UTC -00:15"},
      {47, "UTC"},       {48, "UTC +00:15"}, {51, "UTC +01:00"}, {89, "UTC +10:30"}, {95, "UTC +12:00"}};
  for (const auto& [index, text] : named) EXPECT_EQ(entries[index], text) << "entry " << index;
}

TEST(FixedLists, SelectedAfterFill) {
  EXPECT_EQ(kEnc1SelectedAfterFill, 0);
  EXPECT_EQ(kFramerateSelectedAfterFill, 1);
  EXPECT_EQ(kTimezoneSelectedAfterFill, 0);
}

TEST(FixedLists, FramerateBitsClampToLastEntry) {
  const std::vector<std::pair<std::uint8_t, int>> cases{{0, 0}, {1, 1}, {2, 2}, {3, 2}};
  for (const auto& [bits, entry] : cases)
    EXPECT_EQ(FramerateEntryFromBits(bits), entry) << "bits " << int{bits};
}

TEST(FixedLists, ZoneByteToEntry) {
  const std::vector<std::pair<std::uint8_t, std::optional<int>>> cases{
      {0, 47},  {1, 48},  {20, 67},           {48, 95},           {49, 0},
      {76, 27}, {95, 46}, {96, std::nullopt}, {255, std::nullopt}};
  for (const auto& [zone, entry] : cases)
    EXPECT_EQ(TimezoneEntryFromByte(zone), entry) << "byte " << int{zone};
}

TEST(FixedLists, EntryToZoneByte) {
  const std::vector<std::pair<int, std::optional<std::uint8_t>>> cases{
      {47, 0}, {48, 1}, {95, 48}, {0, 49}, {27, 76}, {46, 95}, {-1, std::nullopt}, {96, std::nullopt}};
  for (const auto& [entry, zone] : cases) EXPECT_EQ(TimezoneByteFromEntry(entry), zone) << "entry " << entry;
}

// What the command sends for an entry comes back as byte 41 and must select
// the same entry.
TEST(FixedLists, EveryEntrySurvivesTheDeviceRoundTrip) {
  for (int entry = 0; entry < 96; ++entry) {
    const auto zone = TimezoneByteFromEntry(entry);
    ASSERT_TRUE(zone.has_value()) << "entry " << entry;
    EXPECT_EQ(TimezoneEntryFromByte(*zone), entry) << "entry " << entry;
  }
}

}  // namespace
}  // namespace core::settings
