#pragma once

#include <cstdint>

namespace core::gps {

// The satellite chart's geometry in pixels (origin top left, y downwards);
// `innerHeight` is the chart's inner height SH.
inline constexpr int kChartBars = 32;
inline constexpr int kChartGridLines = 5;
inline constexpr int kChartWidth = 257;  // bars fill x = 1 .. 256

struct BarRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;

  friend bool operator==(const BarRect&, const BarRect&) = default;
};

// Bar `index` as set up, after a settings read and after a loss: a 2-pixel stub.
BarRect StubBar(int index, int innerHeight);
// Bar `index` showing `cno` dB-Hz: (SH - 1) * cno / 60 + 1 high, standing on
// the bottom edge (above 60 dB-Hz it reaches past the top and is clipped).
BarRect SignalBar(int index, std::uint8_t cno, int innerHeight);

// Grid line i (0..4) runs from x = 0 to 256 at y = (i + 1) * SH / 6: it marks
// 50 - 10 i dB-Hz.
float GridLineY(int index, int innerHeight);

// Scale label i (0..4) reads (i + 1) * 10, its top 4 pixels above its own
// value's line; label 0 sits 2 pixels and label 4 one pixel further right.
struct ScaleLabel {
  float left = 0;
  float top = 0;
  int value = 0;
};
ScaleLabel ScaleLabelAt(int index, int innerHeight);

}  // namespace core::gps
