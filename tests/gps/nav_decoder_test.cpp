/*
 * Decodes sample payloads of four navigation messages and checks the events that come out:
 * captions, map address, clock time, drift and satellite bars. The payload builders fill in valid
 * defaults, and a test overwrites the fields it is about. Some tests call one decoder directly,
 * others go through DecodeGpsMessage, which picks the decoder by class and id and reports short or
 * unknown messages as events of their own. A clock time is optional throughout: it is present when
 * the time is fit for setting a clock, which is stricter than being fit for display.
 */
#include "core/gps/nav_decoder.h"

#include <gtest/gtest.h>

#include "core/gps/ubx_messages.h"
#include "gps/nav_payloads.h"

namespace {

using namespace core::gps;
using gps_test::Bytes;
using gps_test::Put;

Bytes Pvt(std::uint8_t validity, std::int32_t nanoseconds = 0) {
  return gps_test::PvtPayload(validity, nanoseconds);
}

// The check is EXPECT because a fatal ASSERT cannot be used in a function that returns a value. On
// a wrong alternative std::get then throws, which also fails the test.
PvtUpdate DecodePvt(const Bytes& p, char separator = '.') {
  auto decoded = DecodeNavPvt(p, DecodeOptions{separator, "www.google.com"});
  EXPECT_TRUE(std::holds_alternative<PvtUpdate>(decoded));
  return std::get<PvtUpdate>(decoded);
}

// 0x07 sets all three validity bits. The caption puts latitude first although the payload holds
// longitude first, and the height of 45678 mm reads as 45.678.
TEST(NavPvt, KnownTimeShowsTheCaptions) {
  const PvtUpdate update = DecodePvt(Pvt(0x07));
  EXPECT_EQ(update.position, "Position: -33.9000000, 151.2000000, 45.678");
  EXPECT_EQ(update.utc, "UTC: 2024.03.05 07:08:09");
  EXPECT_TRUE(update.timeKnown);
  EXPECT_EQ(update.clockTime, (UtcTime{2024, 3, 5, 7, 8, 9, 0}));
}

TEST(NavPvt, ValidityWithoutFullyResolvedReadsUnknown) {
  const PvtUpdate update = DecodePvt(Pvt(0x03));
  EXPECT_EQ(update.utc, "UTC: unknown");
  EXPECT_FALSE(update.timeKnown);
  EXPECT_FALSE(update.clockTime);
  // The position is shown whether or not the time is known.
  EXPECT_EQ(update.position, "Position: -33.9000000, 151.2000000, 45.678");
}

// 0xF7 & 0x07 is 7, all three set; 0xF6 & 0x07 is 6, with bit 0 missing.
TEST(NavPvt, BitsAboveTheThreeDoNotMatter) {
  EXPECT_TRUE(DecodePvt(Pvt(0xF7)).timeKnown);
  EXPECT_FALSE(DecodePvt(Pvt(0xF6)).timeKnown);
}

// In the address a comma parts latitude from longitude, so a decimal comma there would break the
// query. The address also drops trailing zeros, which the caption keeps.
TEST(NavPvt, CommaLocaleCaptionButPointInTheMapAddress) {
  const PvtUpdate update = DecodePvt(Pvt(0x07), ',');
  EXPECT_EQ(update.position, "Position: -33,9000000, 151,2000000, 45,678");
  EXPECT_EQ(update.mapUrl, "https://www.google.com/maps/search/?api=1&query=-33.9,151.2");
}

TEST(NavPvt, MapHostIsASetting) {
  auto decoded = DecodeNavPvt(Pvt(0x07), DecodeOptions{'.', "maps.example.org"});
  EXPECT_EQ(std::get<PvtUpdate>(decoded).mapUrl,
            "https://maps.example.org/maps/search/?api=1&query=-33.9,151.2");
}

// The whole part of -0.0000005 is 0, which has no sign of its own, so the minus must come from the
// full value. The address must not switch to exponent notation for such small numbers either.
TEST(NavPvt, SmallAndNegativeValuesKeepEveryDigit) {
  Bytes p = Pvt(0x07);
  Put(p, 24, 1, 4);                                       // 0.0000001 degree
  Put(p, 28, static_cast<std::uint32_t>(-5), 4);          // -0.0000005 degree
  Put(p, 32, static_cast<std::uint32_t>(-1'234'567), 4);  // -1234.567 m
  const PvtUpdate update = DecodePvt(p);
  EXPECT_EQ(update.position, "Position: -0.0000005, 0.0000001, -1234.567");
  EXPECT_EQ(update.mapUrl, "https://www.google.com/maps/search/?api=1&query=-0.0000005,0.0000001");
}

struct Fraction {
  std::int32_t nanoseconds;
  std::optional<int> milliseconds;  // none: the clock is not set
};
class NavPvtMilliseconds : public ::testing::TestWithParam<Fraction> {};

// 1.5 ms and 2.5 ms both round to 2, the even neighbour, while 2.500001 ms rounds to 3. 999.5 ms
// rounds to 1000, which is no millisecond of that second, so there is no clock time. A slightly
// negative fraction rounds to 0.
TEST_P(NavPvtMilliseconds, RoundToNearestTiesToEven) {
  const PvtUpdate update = DecodePvt(Pvt(0x07, GetParam().nanoseconds));
  if (GetParam().milliseconds) {
    ASSERT_TRUE(update.clockTime);
    EXPECT_EQ(update.clockTime->millisecond, *GetParam().milliseconds);
  } else {
    EXPECT_FALSE(update.clockTime);
    EXPECT_EQ(update.utc, "UTC: 2024.03.05 07:08:09");  // the caption still shows
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavPvtMilliseconds,
                         ::testing::Values(Fraction{999'500'000, std::nullopt}, Fraction{999'499'999, 999},
                                           Fraction{1'500'000, 2}, Fraction{2'500'000, 2},
                                           Fraction{2'500'001, 3}, Fraction{-119'216, 0},
                                           Fraction{2'147'483'647, std::nullopt}));

struct TimeUtcCase {
  std::int32_t nanoseconds;
  std::uint8_t validity;
  bool sets;
};
class NavTimeUtc : public ::testing::TestWithParam<TimeUtcCase> {};

// The fraction must lie from -500000 up to but not including 500000 ns, and the low three validity
// bits must be set. The clock time then carries 30 ms whatever the fraction was.
TEST_P(NavTimeUtc, SetsTheClockNearAWholeSecondWith30Milliseconds) {
  const Bytes p = gps_test::TimeUtcPayload(GetParam().nanoseconds, GetParam().validity);
  const auto update = std::get<TimeUtcUpdate>(DecodeNavTimeUtc(p));
  if (GetParam().sets) {
    EXPECT_EQ(update.clockTime, (UtcTime{2007, 12, 23, 23, 11, 24, 30}));
  } else {
    EXPECT_FALSE(update.clockTime);
  }
}

// The last row is the lowest int32, whose magnitude does not fit an int32, so a range check by
// absolute value would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, NavTimeUtc,
                         ::testing::Values(TimeUtcCase{-400'000, 0x07, true},
                                           TimeUtcCase{600'000, 0x07, false},
                                           TimeUtcCase{-500'000, 0x07, true},
                                           TimeUtcCase{500'000, 0x07, false},
                                           TimeUtcCase{499'999, 0x37, true}, TimeUtcCase{0, 0x03, false},
                                           TimeUtcCase{-2'147'483'647 - 1, 0x07, false}));

// A date and time the receiver marks valid that is no calendar time gives no
// clock time; the PVT caption shows the fields all the same.
struct CalendarCase {
  int year, month, day, hour, minute, second;
  bool real;
};
class ClockTimeIsACalendarTime : public ::testing::TestWithParam<CalendarCase> {};

// Both messages hold the year (16 bits), then month, day, hour, minute, second.
void PutDateAndTime(Bytes& p, std::size_t yearAt, const CalendarCase& c) {
  // In NAV-PVT the year is at 4 and the rest at 6 to 10; in NAV-TIMEUTC the year is at 12 and the
  // rest at 14 to 18. The same relative offsets therefore serve both.
  Put(p, yearAt, static_cast<std::uint32_t>(c.year), 2);
  const int fields[] = {c.month, c.day, c.hour, c.minute, c.second};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    p[yearAt + 2 + i] = static_cast<std::uint8_t>(fields[i]);
}

// Both payloads have full validity and a zero fraction, so the calendar check alone decides.
// timeKnown follows the validity bits and stays true even for an impossible date.
TEST_P(ClockTimeIsACalendarTime, OrNone) {
  const CalendarCase& c = GetParam();
  Bytes pvt = Pvt(0x07);
  PutDateAndTime(pvt, 4, c);
  Bytes utc = gps_test::TimeUtcPayload(0);
  PutDateAndTime(utc, 12, c);

  const PvtUpdate update = DecodePvt(pvt);
  const auto timeUtc = std::get<TimeUtcUpdate>(DecodeNavTimeUtc(utc));
  EXPECT_TRUE(update.timeKnown);
  if (c.real) {
    EXPECT_EQ(update.clockTime, (UtcTime{c.year, c.month, c.day, c.hour, c.minute, c.second, 0}));
    EXPECT_EQ(timeUtc.clockTime, (UtcTime{c.year, c.month, c.day, c.hour, c.minute, c.second, 30}));
  } else {
    EXPECT_FALSE(update.clockTime);
    EXPECT_FALSE(timeUtc.clockTime);
  }
}

// 29 February passes in 2024 and fails in 2023, so leap years count. Second 60, which UTC uses for
// leap seconds, is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockTimeIsACalendarTime,
    ::testing::Values(CalendarCase{2024, 13, 2, 3, 4, 5, false}, CalendarCase{2024, 1, 2, 25, 4, 5, false},
                      CalendarCase{2024, 2, 30, 3, 4, 5, false}, CalendarCase{2023, 2, 29, 3, 4, 5, false},
                      CalendarCase{2024, 0, 2, 3, 4, 5, false}, CalendarCase{2024, 1, 0, 3, 4, 5, false},
                      CalendarCase{2024, 1, 2, 3, 60, 5, false}, CalendarCase{2024, 1, 2, 3, 4, 60, false},
                      CalendarCase{2024, 4, 31, 3, 4, 5, false}, CalendarCase{2024, 2, 29, 23, 59, 59, true},
                      CalendarCase{65535, 1, 2, 3, 4, 5, false}, CalendarCase{9999, 12, 31, 23, 59, 59, true},
                      CalendarCase{1970, 1, 1, 0, 0, 0, true}));

// All bits set must read as the largest unsigned accuracy, not as -1, which would look like an
// excellent value.
TEST(NavClock, ReadsDriftAndUnsignedAccuracy) {
  const auto reading = std::get<ClockReading>(DecodeNavClock(gps_test::ClockPayload(-627, 0xFFFFFFFFu)));
  EXPECT_EQ(reading.drift, -627);
  EXPECT_EQ(reading.accuracy, 4'294'967'295u);
}

using gps_test::SvInfoPayload;

TEST(NavSvInfo, ZeroEntriesGiveNoBars) {
  EXPECT_TRUE(std::get<SatelliteBars>(DecodeNavSvInfo(SvInfoPayload({}))).bars.empty());
}

// Elevation is a signed byte and must be above 0, so 0xFB counts as -5, not 251. A bar is used
// when flag bit 0 is set and C/N0 is not 0: flags 0x0C lack that bit, 0x0D have it. An entry with
// C/N0 0 still gets a bar, and bars keep the payload's order.
TEST(NavSvInfo, OnlyEntriesAboveTheHorizonOnChartChannels) {
  const Bytes p = SvInfoPayload({{3, 0x01, 45, 30},    // used
                                 {40, 0x01, 45, 30},   // channel 40: no bar
                                 {4, 0x01, 45, 0xFB},  // elevation -5
                                 {5, 0x01, 45, 0x80},  // elevation -128
                                 {6, 0x01, 45, 0},     // on the horizon
                                 {255, 0x00, 0, 20},   // no channel
                                 {7, 0x01, 0, 1},      // used flag but C/N0 0: not used
                                 {31, 0x0C, 50, 127},  // not used
                                 {0, 0x0D, 60, 10}});
  EXPECT_EQ(std::get<SatelliteBars>(DecodeNavSvInfo(p)).bars,
            (std::vector<SatelliteBar>{{3, 45, true}, {7, 0, false}, {31, 50, false}, {0, 60, true}}));
}

struct ShortCase {
  std::uint8_t id;
  Bytes payload;
  std::size_t needed;
};
class ShortPayloads : public ::testing::TestWithParam<ShortCase> {};

// The length needed reaches to the end of the last field read, not of the whole message: for
// NAV-PVT the height at 32 to 35 gives 36, though the sample has 92 bytes. NAV-SVINFO needs 8 + 12
// * entries, so two announced entries need 32.
TEST_P(ShortPayloads, AreIgnoredWithTheLengthNeeded) {
  const UbxMessage message{0x01, GetParam().id, GetParam().payload};
  const auto event = DecodeGpsMessage(message, {});
  ASSERT_TRUE(std::holds_alternative<ShortPayload>(event));
  EXPECT_EQ(std::get<ShortPayload>(event).length, GetParam().payload.size());
  EXPECT_EQ(std::get<ShortPayload>(event).needed, GetParam().needed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortPayloads,
    ::testing::Values(ShortCase{0x07, Bytes(35, 0), 36}, ShortCase{0x21, Bytes(19, 0), 20},
                      ShortCase{0x22, Bytes(19, 0), 20}, ShortCase{0x30, Bytes(7, 0), 8},
                      // two entries announced, one present
                      ShortCase{0x30, Bytes{0, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                32}));

// The counterpart of the short cases: one byte more than 35 or 19 is enough.
TEST(DecodeGpsMessage, ShortestPayloadsThatHoldTheFieldsAreDecoded) {
  EXPECT_TRUE(std::holds_alternative<PvtUpdate>(DecodeGpsMessage({0x01, 0x07, Bytes(36, 0)}, {})));
  EXPECT_TRUE(std::holds_alternative<ClockReading>(DecodeGpsMessage({0x01, 0x22, Bytes(20, 0)}, {})));
}

// 100 bytes would be long enough for the known messages, so length is not what rules these out.
// 0x02 0x07 shares its id with NAV-PVT, which shows that the class must match as well.
TEST(DecodeGpsMessage, OtherMessagesAreIgnored) {
  const Bytes payload(100, 0);
  for (auto [cls, id] : {std::pair{0x01, 0x35}, std::pair{0x02, 0x07}, std::pair{0x0A, 0x04}}) {
    const UbxMessage message{static_cast<std::uint8_t>(cls), static_cast<std::uint8_t>(id), payload};
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DecodeGpsMessage(message, {})));
    EXPECT_EQ(MessageName(message), "");
  }
}

}  // namespace
