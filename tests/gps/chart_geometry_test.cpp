/*
 * Pins down the pixel layout of a signal chart: bars, grid lines and scale labels, worked out from
 * an index and the inner height. Y grows downwards, so a bar's top is the inner height minus the
 * bar's own height.
 */
#include "core/gps/chart_geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace core::gps;

// Bars repeat every 8 pixels from x = 1: bar 31 starts at 1 + 31 * 8 = 249 and ends at 256.
TEST(ChartGeometry, StubsFillTheWidthWithOnePixelGaps) {
  EXPECT_EQ(StubBar(0, 64), (BarRect{1, 62, 7, 2}));
  EXPECT_EQ(StubBar(1, 64), (BarRect{9, 62, 7, 2}));
  EXPECT_EQ(StubBar(31, 64), (BarRect{249, 62, 7, 2}));
}

struct BarCase {
  std::uint8_t cno;
  int innerHeight;
  BarRect rect;  // bar 2
};
class ChartSignalBar : public ::testing::TestWithParam<BarCase> {};

// The expected height is 1 + C/N0 * (innerHeight - 1) / 60: 45 at height 64 gives 48.25, hence top
// 15.75. Both fractions are exact in binary, so plain equality works.
TEST_P(ChartSignalBar, StandsOnTheBottomEdge) {
  EXPECT_EQ(SignalBar(2, GetParam().cno, GetParam().innerHeight), GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartSignalBar,
                         ::testing::Values(BarCase{0, 61, {17, 60, 7, 1}},     // 1 pixel
                                           BarCase{60, 61, {17, 0, 7, 61}},    // the full height
                                           BarCase{30, 61, {17, 30, 7, 31}},   // half
                                           BarCase{72, 61, {17, -12, 7, 73}},  // past the top, clipped
                                           BarCase{45, 64, {17, 15.75f, 7, 48.25f}}));

TEST(ChartGeometry, GridLinesMarkFiftyDownToTen) {
  EXPECT_FLOAT_EQ(GridLineY(0, 60), 10);  // 50 dB-Hz
  EXPECT_FLOAT_EQ(GridLineY(4, 60), 50);  // 10 dB-Hz
  EXPECT_FLOAT_EQ(GridLineY(2, 64), 32);
}

TEST(ChartGeometry, ScaleLabelsSitFourPixelsAboveTheirLine) {
  const ScaleLabel ten = ScaleLabelAt(0, 60);
  EXPECT_EQ(ten.value, 10);
  EXPECT_FLOAT_EQ(ten.top, 46);
  EXPECT_FLOAT_EQ(ten.left, 2);
  const ScaleLabel thirty = ScaleLabelAt(2, 60);
  EXPECT_EQ(thirty.value, 30);
  EXPECT_FLOAT_EQ(thirty.top, 26);
  EXPECT_FLOAT_EQ(thirty.left, 0);
  const ScaleLabel fifty = ScaleLabelAt(4, 60);
  EXPECT_EQ(fifty.value, 50);
  EXPECT_FLOAT_EQ(fifty.top, 6);
  EXPECT_FLOAT_EQ(fifty.left, 1);
}

}  // namespace
