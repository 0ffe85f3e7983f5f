/*
 * Turns bar, grid line and label indices into pixel positions by plain arithmetic, with no state
 * and no check of the index.
 */
#include "core/gps/chart_geometry.h"

namespace core::gps {
namespace {

constexpr int kBarPitch = 8;
constexpr int kBarWidth = 7;
constexpr int kStubHeight = 2;

float BarLeft(int index) {
  return static_cast<float>(kBarPitch * index + 1);
}

}  // namespace

BarRect StubBar(int index, int innerHeight) {
  return {BarLeft(index), static_cast<float>(innerHeight - kStubHeight), kBarWidth, kStubHeight};
}

BarRect SignalBar(int index, std::uint8_t cno, int innerHeight) {
  // Single precision, as the chart's scale computes it.
  const float height = static_cast<float>(innerHeight - 1) * static_cast<float>(cno) / 60.0f + 1.0f;
  // With innerHeight 121 and cno 30, height is 120 * 30 / 60 + 1 = 61 and top is 60; cno 0 still
  // leaves a 1-pixel bar.
  return {BarLeft(index), static_cast<float>(innerHeight) - height, kBarWidth, height};
}

float GridLineY(int index, int innerHeight) {
  return static_cast<float>((index + 1) * innerHeight) / 6.0f;
}

ScaleLabel ScaleLabelAt(int index, int innerHeight) {
  const float shift = index == 0 ? 2.0f : index == kChartGridLines - 1 ? 1.0f : 0.0f;
  return {shift, static_cast<float>((kChartGridLines - index) * innerHeight) / 6.0f - 4.0f, (index + 1) * 10};
}

}  // namespace core::gps
