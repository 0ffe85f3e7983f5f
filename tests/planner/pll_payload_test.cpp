/*
 * Checks how eight PLL settings, held as text, become the 19-byte payload, or a refusal that names
 * the bad field. Fixed examples pin the whole layout, and two parameterised suites then change one
 * field of a valid baseline at a time, through a pointer to member. One suite reads back a single
 * byte, the other expects an error and a zeroed payload.
 */
#include "core/planner/pll_payload.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/planner/pll_fields.h"
#include "planner/planner_printers.h"

namespace core::planner {
namespace {

using test_support::PrintTo;

TEST(BuildPllPayload, TenMegahertzPreset) {
  const PllFieldTexts fields{"97600", "1", "10", "6250", "5", "122", "122", "9"};
  const PllPayloadResult result = BuildPllPayload(fields, '.');
  ASSERT_TRUE(result.Ok());
  // Multi-byte values go low byte first: 97600 is 0x017D40, sent as 40 7D 01. Dividers are sent
  // with an offset: 6250 - 1 = 0x1869 gives 69 18 00, 122 - 1 gives 79, while the two high-speed
  // ones lose 4 (10 gives 06, 5 gives 01).
  const PllPayload expected{0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x06, 0x69, 0x18, 0x00,
                            0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x09};
  EXPECT_EQ(result.payload, expected);
}

TEST(BuildPllPayload, SearchResultCarriesN31OneAndBw15) {
  const PllFieldTexts fields{"156250", "1", "11", "2560", "11", "4", "4", "15"};
  const PllPayloadResult result = BuildPllPayload(fields, '.');
  ASSERT_TRUE(result.Ok());
  // Report bytes 5..7 (N31 - 1) and 20 (BW).
  EXPECT_EQ(result.payload[3], 0x00);
  EXPECT_EQ(result.payload[4], 0x00);
  EXPECT_EQ(result.payload[5], 0x00);
  EXPECT_EQ(result.payload[18], 0x0F);
}

// Clamping has to come first: a raw 3 less the offset of 4 would be -1, which no byte can hold.
// The zero expected here stands for a divider of 4.
TEST(BuildPllPayload, ClampedN2HsOfThreeSendsZero) {
  const PllFieldTexts typed{"97600", "1", "3", "6250", "5", "122", "122", "9"};
  const PllPayloadResult result = BuildPllPayload(ClampPllFields(typed, '.'), '.');
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.payload[6], 0x00);  // report byte 8
}

struct ByteCase {
  const char* name;
  std::string PllFieldTexts::*field;
  const char* text;
  std::size_t offset;  // into the payload
  std::uint8_t expected;
  // Last and defaulted, so that only the decimal comma row has to give it.
  char separator = '.';
};

class PayloadByteTest : public testing::TestWithParam<ByteCase> {};

TEST_P(PayloadByteTest, RoundsHalvesToEven) {
  const ByteCase& c = GetParam();
  PllFieldTexts fields{"97600", "1", "10", "6250", "5", "122", "122", "9"};
  fields.*c.field = c.text;
  const PllPayloadResult result = BuildPllPayload(fields, c.separator);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.payload[c.offset], c.expected);
}

using F = PllFieldTexts;
// Halves go to the even neighbour: 97600.5 gives 97600 (0x40), 97601.5 gives 97602 (0x42). The N31
// row also fixes the order of steps: 2.5 - 1 = 1.5 rounds to 2, whereas rounding before
// subtracting would give 1.
INSTANTIATE_TEST_SUITE_P(Cases, PayloadByteTest,
                         testing::Values(ByteCase{"GpsHalfDownToEven", &F::GPS, "97600.5", 0, 0x40},
                                         ByteCase{"GpsHalfUpToEven", &F::GPS, "97601.5", 0, 0x42},
                                         ByteCase{"GpsComma", &F::GPS, "97601,5", 0, 0x42, ','},
                                         ByteCase{"N31MinusOneHalfToEven", &F::N31, "2.5", 3, 0x02},
                                         ByteCase{"N1HsMinusFour", &F::N1_HS, "11", 10, 0x07},
                                         ByteCase{"BwHalfDownToEven", &F::BW, "254.5", 18, 254},
                                         ByteCase{"BwHighest", &F::BW, "255", 18, 255},
                                         ByteCase{"BwZero", &F::BW, "0", 18, 0},
                                         ByteCase{"BwSmallNegativeRoundsToZero", &F::BW, "-0.4", 18, 0},
                                         ByteCase{"BwWithBlanks", &F::BW, " 15 ", 18, 15}),
                         test_support::CaseName());

struct RefusedCase {
  const char* name;
  std::string PllFieldTexts::*field;
  const char* text;
  PllField expected;
};

class PayloadRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(PayloadRefusedTest, NamesTheFieldAndSendsNothing) {
  const RefusedCase& c = GetParam();
  PllFieldTexts fields{"97600", "1", "10", "6250", "5", "122", "122", "9"};
  fields.*c.field = c.text;
  const PllPayloadResult result = BuildPllPayload(fields, '.');
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.badField, c.expected);
  // A refusal leaves no partly filled bytes, even when the fields before the bad one were valid.
  EXPECT_EQ(result.payload, PllPayload{});
}

// The range applies to the rounded value: 255.5 becomes 256 and is refused, while -0.4 in the
// suite above becomes 0 and passes. 3000000000 would fit an unsigned 32-bit integer, so the GPS
// limit tested is the signed one, 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, PayloadRefusedTest,
                         testing::Values(RefusedCase{"BwLetters", &F::BW, "abc", PllField::BW},
                                         RefusedCase{"BwEmpty", &F::BW, "", PllField::BW},
                                         RefusedCase{"BwAboveByte", &F::BW, "256", PllField::BW},
                                         RefusedCase{"BwHalfRoundsAboveByte", &F::BW, "255.5", PllField::BW},
                                         RefusedCase{"BwNegative", &F::BW, "-1", PllField::BW},
                                         RefusedCase{"DividerNotANumber", &F::N2_LS, "x", PllField::N2_LS},
                                         RefusedCase{"GpsBeyond32Bits", &F::GPS, "3000000000",
                                                     PllField::GPS}),
                         test_support::CaseName());

TEST(PllFieldName, IsTheControlName) {
  EXPECT_EQ(PllFieldName(PllField::NC1_LS), "NC1_LS");
  EXPECT_EQ(PllFieldName(PllField::BW), "BW");
}

}  // namespace
}  // namespace core::planner
