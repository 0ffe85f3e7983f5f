/*
 * Checks that a command is framed as a zero report ID, the command code, the payload and zeros up
 * to the report length, or refused if it does not fit.
 */
#include "core/link/feature_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::link::FrameCommand;

TEST(FeatureReportTest, OneBytePayloadFillsTheWholeReportWithZeros) {
  const std::uint8_t payload[] = {3};
  const auto report = FrameCommand(65, 1, payload);
  ASSERT_TRUE(report);
  std::vector<std::uint8_t> expected(65, 0);
  expected[1] = 1;
  expected[2] = 3;
  EXPECT_EQ(*report, expected);
}

TEST(FeatureReportTest, PayloadMustFitAfterIdAndCode) {
  const std::vector<std::uint8_t> fits(40, 0xAA);
  const std::vector<std::uint8_t> tooLong(41, 0xAA);
  // The ID and the code take two bytes, so 40 payload bytes exactly fill a report of 42, and 41
  // are one too many.
  const auto report = FrameCommand(42, 4, fits);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->size(), 42u);
  EXPECT_EQ((*report)[0], 0);
  EXPECT_EQ((*report)[1], 4);
  EXPECT_EQ((*report)[41], 0xAA);
  EXPECT_FALSE(FrameCommand(42, 4, tooLong));
  EXPECT_FALSE(FrameCommand(1, 4, {}));
}

}  // namespace
