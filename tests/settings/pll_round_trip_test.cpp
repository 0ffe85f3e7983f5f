// The PllSettings payload and the settings block share one field layout: what
// a write sends, the next read shows, field for field.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/planner/pll_payload.h"
#include "core/settings/settings_block.h"
#include "settings/case_name.h"

namespace core::settings {
namespace {

struct RoundTripCase {
  const char* name;
  planner::PllFieldTexts texts;
  planner::PllValues read;
};

class PllRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PllRoundTrip, TheBlockReadBackHoldsWhatTheWriteSent) {
  const auto built = planner::BuildPllPayload(GetParam().texts, '.');
  ASSERT_TRUE(built.Ok());
  // The device stores command-4 report byte n as settings byte n + 1.
  std::vector<std::uint8_t> block(kSettingsBlockLength, 0);
  for (std::size_t i = 0; i < built.payload.size(); ++i) block[3 + i] = built.payload[i];
  const auto decoded = DecodeSettingsBlock(block, 280);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pll, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PllRoundTrip,
    ::testing::Values(
        RoundTripCase{"TenMegahertz",
                      {"97600", "1", "10", "6250", "5", "122", "122", "9"},
                      {97600, 1, 10, 6250, 5, 122, 122, 9}},
        RoundTripCase{"UpperBounds",
                      {"10000000", "524288", "11", "1048576", "11", "1048576", "1048576", "255"},
                      {10000000, 524288, 11, 1048576, 11, 1048576, 1048576, 255}},
        RoundTripCase{"LowerBounds", {"1", "1", "4", "2", "4", "1", "2", "0"}, {1, 1, 4, 2, 4, 1, 2, 0}},
        // A field keeps 24 bits: 2^24 + 5 comes back as 5.
        RoundTripCase{"BeyondTwentyFourBits",
                      {"16777221", "1", "4", "2", "4", "1", "2", "0"},
                      {5, 1, 4, 2, 4, 1, 2, 0}}),
    testing_support::CaseName());

}  // namespace
}  // namespace core::settings
