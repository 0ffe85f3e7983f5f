#include "config/gps/gps_panel.h"

#include <QLabel>

#include "config/gps/satellite_chart.h"
#include "config/widgets/action_label.h"
#include "core/gps/clock_failure.h"
#include "core/gps/input_reports.h"
#include "core/gps/overloaded.h"
#include "gui/value_label.h"
#include "platform/clock.h"

namespace config::gps {
namespace {

const QColor kBad{255, 96, 96};
const QColor kGood{192, 255, 192};
constexpr std::chrono::milliseconds kMapFlash{50};

void SetBackground(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

void SetIndicator(QLabel* label, bool bad, const QString& badText, const QString& goodText) {
  if (bad) label->setVisible(true);
  SetBackground(label, bad ? kBad : kGood);
  gui::ShowValue(label, bad ? badText : goodText);
}

void SetBorder(QLabel* label, bool on) {
  label->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

GpsPanel::GpsPanel(Controls controls, Services services, QObject* parent)
    : QObject(parent),
      m_c(controls),
      m_s(std::move(services)),
      m_parser(std::make_unique<core::gps::UbxParser>()) {
  setObjectName(QStringLiteral("GpsPanel"));
  connect(m_c.Label12, &widgets::ActionLabel::Activated, this, &GpsPanel::PositionClick);
  connect(m_c.Label13, &widgets::ActionLabel::Activated, this, &GpsPanel::TimeClick);
}

GpsPanel::~GpsPanel() = default;

void GpsPanel::FeedInputReports(std::span<const std::uint8_t> read, std::size_t reportLength) {
  ShowIndicators(read, reportLength);
  const core::gps::DecodeOptions options{m_s.decimalSeparator(), m_s.mapHost};
  core::gps::ForEachStreamChunk(read, reportLength, [&](std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      if (const auto message = m_parser->Feed(byte)) Apply(core::gps::DecodeGpsMessage(*message, options));
    }
  });
  if (m_reloadPending && !m_s.device.SearchRunning()) {
    m_reloadPending = false;
    m_s.device.ReadDeviceSettings();
  }
}

void GpsPanel::ShowIndicators(std::span<const std::uint8_t> read, std::size_t reportLength) {
  const auto status = core::gps::LockStatusOf(read, reportLength);
  if (!status) return;
  SetIndicator(m_c.LOS, status->noGpsSignal, tr("No GPS signal"), tr("GPS signal OK"));
  SetIndicator(m_c.LOL, status->noPllLock, tr("No PLL lock"), tr("PLL lock OK"));
}

void GpsPanel::OnLinkLost() {
  m_c.chart->ResetSatelliteBars();
  m_c.LOL->setVisible(true);
  SetBackground(m_c.LOL, kBad);
  // A settings read follows the reconnection anyway.
  m_reloadPending = false;
}

void GpsPanel::OnSettingsRead() {
  m_c.chart->RestoreSetUpGeometry();
  m_reloadPending = false;
}

void GpsPanel::Apply(const core::gps::GpsEvent& event) {
  std::visit(core::gps::Overloaded{
                 [this](const core::gps::PvtUpdate& pvt) { ShowPvt(pvt); },
                 [this](const core::gps::TimeUtcUpdate& utc) {
                   // Unasked: takes effect only where the user may already set the clock.
                   if (utc.clockTime) SetClock(*utc.clockTime, false);
                 },
                 [this](const core::gps::ClockReading& reading) {
                   if (const auto drift = m_drift.Follow(reading, m_s.device.Connected()))
                     SendClockDrift(*drift);
                 },
                 [this](const core::gps::SatelliteBars& bars) { ShowBars(bars); },
                 [](const core::gps::ShortPayload&) {},
                 [](const std::monostate&) {},
             },
             event);
}

void GpsPanel::ShowPvt(const core::gps::PvtUpdate& update) {
  if (m_setTimeRequested && update.timeKnown) {
    SetBorder(m_c.Label13, false);
    if (update.clockTime) SetClock(*update.clockTime, true);
  }
  gui::ShowSelfNamedValue(m_c.Label12, Text(update.position));
  m_mapUrl = update.mapUrl;
  gui::ShowSelfNamedValue(m_c.Label13, Text(update.utc));
}

void GpsPanel::ShowBars(const core::gps::SatelliteBars& bars) {
  for (const core::gps::SatelliteBar& bar : bars.bars) {
    m_c.chart->UpdateSatelliteBar(bar.channel, bar.cno, bar.used);
    m_s.yield();
  }
  m_s.yield();
}

void GpsPanel::SendClockDrift(std::int16_t drift) {
  m_s.device.SendClockDrift(core::gps::ClockDriftPayload(drift));
  if (m_s.device.SearchRunning()) {
    m_reloadPending = true;
  } else {
    m_s.device.ReadDeviceSettings();
  }
}

void GpsPanel::SetClock(const core::gps::UtcTime& time, bool asked) {
  // One call at a time: a time that falls due while one is pending is dropped.
  if (m_clockCallPending) return;
  const auto microseconds = core::gps::UnixMicroseconds(time);
  if (!microseconds) return;  // no calendar time: the decoder offers none, and the clock stays
  m_clockCallPending = true;
  m_s.systemClock.SetUtc(*microseconds, asked, this, [this, asked](const SystemClock::Outcome& outcome) {
    m_clockCallPending = false;
    if (!asked) return;
    if (outcome.set) {
      m_c.status->Clear(widgets::StatusLine::Subject::Clock);
      return;
    }
    // Asking again at every message would bring the authorisation prompt
    // back each second: the user clicks again to retry.
    m_setTimeRequested = false;
    m_c.status->Set(widgets::StatusLine::Subject::Clock, Text(core::gps::ClockNotSetText(outcome.reason)));
  });
}

void GpsPanel::TimeClick() {
  m_setTimeRequested = true;
  SetBorder(m_c.Label13, true);
}

void GpsPanel::PositionClick() {
  SetBorder(m_c.Label12, true);
  if (!m_mapUrl.empty()) m_s.maps.Open(m_mapUrl);
  m_s.yield();
  m_s.clock.Sleep(kMapFlash);
  SetBorder(m_c.Label12, false);
}

}  // namespace config::gps
