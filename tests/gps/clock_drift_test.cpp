/*
 * Feeds clock readings to a ClockDriftFollower and checks which drifts it hands back for sending
 * and which value it remembers. A reading counts when its accuracy is below 500 and its drift lies
 * more than 20 from the remembered value. With a device connected the drift is clamped to +-7500,
 * remembered and returned; without one it is remembered as it is. Since each decision depends on
 * the readings before it, the order of the steps in a case matters.
 */
#include "core/gps/clock_drift.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using core::gps::ClockDriftFollower;
using core::gps::ClockDriftPayload;
using core::gps::ClockReading;

// Drift readings with a good accuracy, one after the other; what is sent, as
// the bytes 2 and 3 of command 11, and LastClockDrift after each.
struct Step {
  std::int32_t drift;
  std::optional<std::array<std::uint8_t, 2>> sent;
  std::int32_t last;
};
struct DriftCase {
  const char* name;
  std::vector<Step> steps;
};
class ClockDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(ClockDrift, SendsClampedTwosComplement) {
  ClockDriftFollower follower;
  for (const Step& step : GetParam().steps) {
    // Accuracy 0 passes the accuracy test, so the distance from the last drift alone decides here.
    const auto sent = follower.Follow(ClockReading{step.drift, 0}, true);
    if (step.sent) {
      ASSERT_TRUE(sent) << "drift " << step.drift;
      EXPECT_EQ(ClockDriftPayload(*sent), *step.sent) << "drift " << step.drift;
    } else {
      EXPECT_FALSE(sent) << "drift " << step.drift;
    }
    EXPECT_EQ(follower.LastClockDrift(), step.last) << "drift " << step.drift;
  }
}

using Pair = std::array<std::uint8_t, 2>;
// The bytes are little-endian: -100 is 0xFF9C, sent as 9C FF. The raw reading is compared with the
// clamped value remembered: after 7500, 7510 is 10 away and stays quiet, while 7530 is 30 away and
// sends 7500 again. The lowest int32 minus 7500 does not fit 32 bits, so that difference needs a
// wider type. The names become test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockDrift,
    ::testing::Values(DriftCase{"Minus100", {{-100, Pair{0x9C, 0xFF}, -100}}},
                      DriftCase{"Plus9000ClampedTo7500", {{9000, Pair{0x4C, 0x1D}, 7500}}},
                      DriftCase{"Minus9000ClampedToMinus7500", {{-9000, Pair{0xB4, 0xE2}, -7500}}},
                      DriftCase{"Within20NothingSent", {{20, std::nullopt, 0}, {-20, std::nullopt, 0}}},
                      DriftCase{"Plus21Sent", {{21, Pair{0x15, 0x00}, 21}}},
                      DriftCase{"AtTheLimitAfterTheLimit",
                                {{7500, Pair{0x4C, 0x1D}, 7500},
                                 {7510, std::nullopt, 7500},
                                 {7530, Pair{0x4C, 0x1D}, 7500}}},
                      DriftCase{"ExtremesNeverOverflow",
                                {{std::numeric_limits<std::int32_t>::max(), Pair{0x4C, 0x1D}, 7500},
                                 {std::numeric_limits<std::int32_t>::min(), Pair{0xB4, 0xE2}, -7500}}}),
    [](const auto& row) { return std::string(row.param.name); });

struct AccuracyCase {
  std::uint32_t accuracy;
  bool sends;
};
class ClockDriftAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

// 21 is the smallest positive drift that sends from the initial 0, so accuracy alone decides. A
// refused reading must also leave the remembered drift at 0.
TEST_P(ClockDriftAccuracy, OnlyBelow500PsPerSecondCounts) {
  ClockDriftFollower follower;
  EXPECT_EQ(follower.Follow(ClockReading{21, GetParam().accuracy}, true).has_value(), GetParam().sends);
  EXPECT_EQ(follower.LastClockDrift(), GetParam().sends ? 21 : 0);
}

// 0xFFFFFFFF read as signed would be -1, below 500: it is an unsigned field.
INSTANTIATE_TEST_SUITE_P(Cases, ClockDriftAccuracy,
                         ::testing::Values(AccuracyCase{499, true}, AccuracyCase{500, false},
                                           AccuracyCase{0, true}, AccuracyCase{0xFFFFFFFFu, false},
                                           AccuracyCase{0x80000000u, false}));

TEST(ClockDrift, WithoutADeviceTheDriftIsStoredUnclampedAndNothingSent) {
  ClockDriftFollower follower;
  EXPECT_FALSE(follower.Follow(ClockReading{9000, 0}, false));
  EXPECT_EQ(follower.LastClockDrift(), 9000);
  // Measured against the stored 9000, 9015 is no change; 7000 is.
  EXPECT_FALSE(follower.Follow(ClockReading{9015, 0}, true));
  const auto sent = follower.Follow(ClockReading{7000, 0}, true);
  ASSERT_TRUE(sent);
  EXPECT_EQ(ClockDriftPayload(*sent), (Pair{0x58, 0x1B}));
}

}  // namespace
