#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/gps/chart_geometry.h"
#include "core/gps/nav_decoder.h"

namespace config::gps {

// The chart of the receiver's signal strength, one bar per channel 0..31 on
// a scale of 0 to 60 dB-Hz, with grid lines and labels at 10 to 50. Drawn
// with QPainter inside the frame; the geometry comes from chart_geometry.h.
// Its accessible description names the bars that show a signal, and its
// tooltip adds the same lines below the chart's caption.
class SatelliteChart final : public QFrame {
  Q_OBJECT

 public:
  // What a bar shows of a NAV-SVINFO entry.
  struct Signal {
    std::uint8_t cno = 0;  // dB-Hz
    bool used = false;
  };
  struct Bar {
    core::gps::BarRect rect;
    QColor colour;
    std::optional<Signal> signal;  // none for a stub
  };

  static inline const QColor kUsed{0, 176, 0};
  static inline const QColor kNotUsed{128, 128, 128};
  static inline const QColor kEmptied{0, 0, 0};
  static inline const QColor kGridLine{224, 224, 224};
  static inline const QColor kScaleLabel{64, 64, 64};

  explicit SatelliteChart(QWidget* parent = nullptr);

  // The set-up, once the chart has its size: 32 grey 2-pixel stubs.
  void SetUp();
  // A NAV-SVINFO message's entries, in order: the bar of each entry's channel
  // (0..31) shows its C/N0, green when used, grey otherwise; other channel
  // numbers change nothing. `afterEach` runs after each entry (the window's
  // events). The description, the tooltip and one repaint follow at the end,
  // when a bar changed: not at each entry, which would repaint the chart
  // in every `afterEach`.
  void UpdateSatelliteBars(const std::vector<core::gps::SatelliteBar>& bars,
                           const std::function<void()>& afterEach);
  // After a loss: every bar a black stub.
  void ResetSatelliteBars();
  // After a settings read: every bar a stub, each keeping its colour.
  void RestoreSetUpGeometry();

  const Bar& BarAt(int index) const { return m_bars.at(static_cast<std::size_t>(index)); }
  // SH: the chart's inner height in pixels.
  int InnerHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Sets a bar; true when it changed.
  bool SetBar(int index, const Bar& bar);
  // The description and the tooltip, after every change of the bars.
  void Describe();
  // The grid lines and scale labels, drawn once for each inner size.
  const QPixmap& Scale(QSize inner);

  std::array<Bar, core::gps::kChartBars> m_bars;
  QString m_caption;
  QPixmap m_scale;
};

}  // namespace config::gps
