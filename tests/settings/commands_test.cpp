/*
 * Checks the bytes that each settings command puts after its command code, and the toggle behind
 * the LED blink command. The payload functions take list positions, so the cases look up captions
 * in the fixed lists and pass the index on. Results of different array sizes, optional or not, are
 * turned into one optional vector type and compared in a single table. A position outside its list
 * must give no payload at all.
 */
#include "core/settings/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/byte_text.h"
#include "core/settings/fixed_lists.h"
#include "settings/case_name.h"

namespace core::settings {
namespace {

using Bytes = std::vector<std::uint8_t>;

// For commands that can refuse their input: an empty result stays empty instead of turning into an
// empty vector, which would mean a payload of no bytes.
template <std::size_t N>
std::optional<Bytes> ToBytes(const std::optional<std::array<std::uint8_t, N>>& payload) {
  if (!payload) return std::nullopt;
  return Bytes(payload->begin(), payload->end());
}

// For commands that always have a payload; it returns an optional too, so both kinds fit the same
// case field.
template <std::size_t N>
std::optional<Bytes> ToBytes(const std::array<std::uint8_t, N>& payload) {
  return Bytes(payload.begin(), payload.end());
}

template <typename List>
int EntryOf(const List& list, const std::string& text) {
  // A caption that is not found gives -1, which the payload functions treat as no entry, so a
  // misspelt caption fails its case.
  const auto it = std::find(list.begin(), list.end(), text);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int ZoneEntryOf(const std::string& text) {
  return EntryOf(TimezoneOffsetEntries(), text);
}

struct PayloadCase {
  std::string name;
  // Already the result of the call: the table's rows call the payload functions, and the test body
  // only compares.
  std::optional<Bytes> payload;
  std::optional<Bytes> expected;  // nullopt: nothing to send
};

class CommandPayloads : public testing::TestWithParam<PayloadCase> {};

TEST_P(CommandPayloads, Bytes) {
  EXPECT_EQ(GetParam().payload, GetParam().expected);
}

// Zone entry 27 is 27 - 47 = -20 quarter hours, sent as 96 - 20 = 76, or 0x4C. Entry 95 is +48 and
// goes out as 48; entry 0 is -47 and goes out as 49. The first timecode byte is 0x80 for on plus
// the rate entry, so 30 FPS gives 0x82. One bad entry, zone or rate, drops the whole payload.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandPayloads,
    testing::Values(
        PayloadCase{"OutputChecked", ToBytes(OutputEnablePayload(true)), Bytes{3}},
        PayloadCase{"OutputUnchecked", ToBytes(OutputEnablePayload(false)), Bytes{0}},
        PayloadCase{"Drive24mA", ToBytes(DriveStrengthPayload(EntryOf(kEnc1Entries, "24mA"))), Bytes{2}},
        PayloadCase{"Drive32mA", ToBytes(DriveStrengthPayload(EntryOf(kEnc1Entries, "32mA"))), Bytes{3}},
        PayloadCase{"DriveNoEntry", ToBytes(DriveStrengthPayload(-1)), std::nullopt},
        PayloadCase{"DrivePastLastEntry", ToBytes(DriveStrengthPayload(4)), std::nullopt},
        PayloadCase{"Register16DataHexFF",
                    ToBytes(RegisterWritePayload(ParseByteText("16", '.').value_or(0),
                                                 ParseByteText("&HFF", '.').value_or(0))),
                    Bytes{16, 255}},
        PayloadCase{"GpsMessageSvinfo20", ToBytes(GpsMessagePayload(1, 0x30, 20)),
                    Bytes{0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00}},
        PayloadCase{"GpsMessagePvtOff", ToBytes(GpsMessagePayload(1, 7, 0)),
                    Bytes{0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        PayloadCase{
            "TimecodeOn30FpsUtc",
            ToBytes(TimecodeSettingsPayload(true, EntryOf(kFramerateEntries, "30 FPS"), ZoneEntryOf("UTC"))),
            Bytes{0x82, 0x00}},
        PayloadCase{"TimecodeOff24FpsMinus5", ToBytes(TimecodeSettingsPayload(false, 0, 27)),
                    Bytes{0x00, 0x4C}},
        PayloadCase{"TimecodeOn25FpsMinus5",
                    ToBytes(TimecodeSettingsPayload(true, 1, ZoneEntryOf("UTC -05:00"))), Bytes{0x81, 0x4C}},
        PayloadCase{"ZonePlus12", ToBytes(TimecodeSettingsPayload(false, 0, 95)), Bytes{0x00, 48}},
        PayloadCase{"ZoneMinus1145", ToBytes(TimecodeSettingsPayload(false, 0, 0)), Bytes{0x00, 49}},
        PayloadCase{"TimecodeNoZoneEntry", ToBytes(TimecodeSettingsPayload(true, 1, -1)), std::nullopt},
        PayloadCase{"TimecodeNoFramerateEntry", ToBytes(TimecodeSettingsPayload(true, 3, 47)), std::nullopt}),
    testing_support::CaseName());

TEST(LedBlinkToggle, AlternatesFromStartAndAfterReset) {
  LedBlinkToggle toggle;
  EXPECT_FALSE(toggle.Blinking());
  // NextPayload changes the state as well as returning it: the byte and Blinking() agree after
  // each call.
  EXPECT_EQ(toggle.NextPayload()[0], 1);
  EXPECT_TRUE(toggle.Blinking());
  EXPECT_EQ(toggle.NextPayload()[0], 0);
  EXPECT_FALSE(toggle.Blinking());
  EXPECT_EQ(toggle.NextPayload()[0], 1);
  // The last payload was 1, so without the reset the next one would be 0.
  toggle.Reset();
  EXPECT_FALSE(toggle.Blinking());
  EXPECT_EQ(toggle.NextPayload()[0], 1);
}

}  // namespace
}  // namespace core::settings
