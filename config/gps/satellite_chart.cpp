/*
 * Keeps one array of bars and paints it over a cached picture of the grid and scale. The methods
 * that change bars write rectangles, colours and signals into that array, then rebuild the texts
 * through Describe and ask for a repaint; paintEvent only reads the array. Rectangles are computed
 * from the inner height at the time of the change, so SetUp has to run once the frame has its
 * size.
 */
#include "config/gps/satellite_chart.h"

#include <QPainter>
#include <QStringList>

namespace config::gps {

SatelliteChart::SatelliteChart(QWidget* parent)
    : QFrame(parent), m_caption(tr("Satellites signal to noise ratio, dB")) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  QPalette chartPalette = palette();
  chartPalette.setColor(QPalette::Window, Qt::white);
  setPalette(chartPalette);
  Describe();
}

void SatelliteChart::SetUp() {
  for (int i = 0; i < core::gps::kChartBars; ++i)
    m_bars[static_cast<std::size_t>(i)] = {core::gps::StubBar(i, InnerHeight()), kNotUsed, std::nullopt};
  Describe();
  update();
}

int SatelliteChart::InnerHeight() const {
  return contentsRect().height();
}

void SatelliteChart::UpdateSatelliteBars(const std::vector<core::gps::SatelliteBar>& bars,
                                         const std::function<void()>& afterEach) {
  bool changed = false;
  for (const core::gps::SatelliteBar& bar : bars) {
    // SetBar indexes the array unchecked, so channels from kChartBars up are stopped here;
    // afterEach still runs for them.
    if (bar.channel < core::gps::kChartBars) {
      // The |= runs SetBar even when changed is already true; a short-circuiting || would skip the
      // later bars.
      changed |= SetBar(bar.channel, {core::gps::SignalBar(bar.channel, bar.cno, InnerHeight()),
                                      bar.used ? kUsed : kNotUsed, Signal{bar.cno, bar.used}});
    }
    afterEach();
  }
  if (!changed) return;
  Describe();
  update();
}

bool SatelliteChart::SetBar(int index, const Bar& bar) {
  Bar& old = m_bars[static_cast<std::size_t>(index)];
  // Two absent signals count as equal. The old signal is dereferenced only once both are known to
  // be present. A change of C/N0 alone counts, since the texts show it even where the rectangle
  // stays the same.
  const bool sameSignal =
      old.signal.has_value() == bar.signal.has_value() &&
      (!bar.signal || (old.signal->cno == bar.signal->cno && old.signal->used == bar.signal->used));
  if (old.rect == bar.rect && old.colour == bar.colour && sameSignal) return false;
  old = bar;
  return true;
}

void SatelliteChart::ResetSatelliteBars() {
  for (int i = 0; i < core::gps::kChartBars; ++i)
    m_bars[static_cast<std::size_t>(i)] = {core::gps::StubBar(i, InnerHeight()), kEmptied, std::nullopt};
  Describe();
  update();
}

void SatelliteChart::RestoreSetUpGeometry() {
  for (int i = 0; i < core::gps::kChartBars; ++i) {
    Bar& bar = m_bars[static_cast<std::size_t>(i)];
    bar.rect = core::gps::StubBar(i, InnerHeight());
    bar.signal.reset();
  }
  Describe();
  update();
}

void SatelliteChart::Describe() {
  // "6 of 12 satellites used", then a line per bar that shows a signal.
  QStringList lines;
  int used = 0;
  for (int i = 0; i < core::gps::kChartBars; ++i) {
    const auto& signal = m_bars[static_cast<std::size_t>(i)].signal;
    if (!signal) continue;
    if (signal->used) ++used;
    lines.append(signal->used ? tr("Channel %1: %2 dB-Hz, used").arg(i).arg(signal->cno)
                              : tr("Channel %1: %2 dB-Hz, not used").arg(i).arg(signal->cno));
  }
  // lines.size() is taken before the prepend, so it counts the signal lines alone: three bars with
  // a signal, two of them used, give "2 of 3 satellites used".
  lines.prepend(tr("%1 of %2 satellites used").arg(used).arg(lines.size()));
  const QString description = lines.join(QLatin1Char('\n'));
  setAccessibleDescription(description);
  setToolTip(m_caption + QLatin1Char('\n') + description);
}

void SatelliteChart::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect inner = contentsRect();
  painter.setClipRect(inner);
  // Bar and grid coordinates start at the inner corner, inside the frame; the clip was set before
  // this shift and stays where it was.
  painter.translate(inner.topLeft());

  // Back to front: grid lines and scale labels, bars.
  painter.drawPixmap(0, 0, Scale(inner.size()));
  painter.setPen(Qt::NoPen);
  for (const Bar& bar : m_bars) {
    painter.fillRect(QRectF(bar.rect.left, bar.rect.top, bar.rect.width, bar.rect.height), bar.colour);
  }
}

const QPixmap& SatelliteChart::Scale(QSize inner) {
  const qreal ratio = devicePixelRatioF();
  if (m_scale.deviceIndependentSize() == QSizeF(inner) && m_scale.devicePixelRatio() == ratio) return m_scale;
  m_scale = QPixmap(inner * ratio);
  // With the ratio set before painting starts, the drawing below works in logical pixels: an inner
  // size of 200 by 100 at ratio 2 gets 400 by 200 device pixels and still compares as 200 by 100
  // in the check above.
  m_scale.setDevicePixelRatio(ratio);
  m_scale.fill(palette().color(QPalette::Window));
  QPainter painter(&m_scale);
  const int sh = inner.height();
  painter.setPen(kGridLine);
  for (int i = 0; i < core::gps::kChartGridLines; ++i) {
    const float y = core::gps::GridLineY(i, sh);
    painter.drawLine(QPointF(0, y), QPointF(core::gps::kChartWidth - 1, y));
  }
  QFont labelFont = font();
  labelFont.setPixelSize(8);
  painter.setFont(labelFont);
  painter.setPen(kScaleLabel);
  for (int i = 0; i < core::gps::kChartGridLines; ++i) {
    const core::gps::ScaleLabel label = core::gps::ScaleLabelAt(i, sh);
    painter.drawText(QRectF(label.left, label.top, 20, 10), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(label.value));
  }
  return m_scale;
}

}  // namespace config::gps
