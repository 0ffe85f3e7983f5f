/*
 * Turns each read's lock status and decoded messages into label, chart and clock updates. ShowRead
 * is the entry point and Apply sends each message to its handler. Clicks only set a flag or open
 * the latest address; the clock itself is set when a suitable message arrives. Flags carry work
 * across reads: a settings read held back by a search, and a clock call still awaiting its
 * outcome.
 */
#include "config/gps/gps_panel.h"

#include <QLabel>

#include "config/gps/satellite_chart.h"
#include "config/widgets/action_label.h"
#include "core/gps/clock_failure.h"
#include "core/gps/overloaded.h"
#include "gui/value_label.h"
#include "platform/clock.h"

namespace config::gps {
namespace {

const QColor kBad{255, 96, 96};
const QColor kGood{192, 255, 192};
constexpr std::chrono::milliseconds kMapFlash{50};

void SetBackground(QLabel* label, const QColor& colour) {
  // The palette is a copy, so the change shows only once it is set back.
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

void SetIndicator(QLabel* label, bool bad, const QString& badText, const QString& goodText) {
  // Only ever shows the label: a hidden one appears at the first bad status and stays visible when
  // the status turns good.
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
    : QObject(parent), m_controls(controls), m_services(std::move(services)) {
  setObjectName(QStringLiteral("GpsPanel"));
  connect(m_controls.Label12, &widgets::ActionLabel::Activated, this, &GpsPanel::PositionClick);
  connect(m_controls.Label13, &widgets::ActionLabel::Activated, this, &GpsPanel::TimeClick);
}

GpsPanel::~GpsPanel() = default;

void GpsPanel::ShowRead(const core::gps::StreamRead& read) {
  if (read.lockStatus) ShowIndicators(*read.lockStatus);
  m_lastClockDrift = read.lastClockDrift;
  for (const core::gps::StreamMessage& message : read.messages) Apply(message);
  // Checked on each read, so a deferred request goes out on the first read after the search ends.
  // Several drifts during one search give a single request.
  if (m_reloadPending && !m_services.searchRunning()) {
    m_reloadPending = false;
    emit SettingsReadWanted();
  }
}

void GpsPanel::ShowIndicators(const core::gps::LockStatus& status) {
  // Skips repainting when nothing changed; after a lost link the stored status is empty, so the
  // first read always paints.
  if (m_shownLock == status) return;
  m_shownLock = status;
  SetIndicator(m_controls.LOS, status.noGpsSignal, tr("No GPS signal"), tr("GPS signal OK"));
  SetIndicator(m_controls.LOL, status.noPllLock, tr("No PLL lock"), tr("PLL lock OK"));
}

void GpsPanel::OnLinkLost() {
  m_controls.chart->ResetSatelliteBars();
  m_controls.LOL->setVisible(true);
  SetBackground(m_controls.LOL, kBad);
  // The label was just painted by hand, so the stored status no longer matches it; without the
  // reset an equal status would leave it red.
  m_shownLock.reset();
  // A settings read follows the reconnection anyway.
  m_reloadPending = false;
}

void GpsPanel::OnSettingsRead() {
  m_controls.chart->RestoreSetUpGeometry();
  // This read has already fetched what the deferred one was for.
  m_reloadPending = false;
}

void GpsPanel::Apply(const core::gps::StreamMessage& message) {
  std::visit(core::gps::Overloaded{
                 [this](const core::gps::PvtUpdate& pvt) { ShowPvt(pvt); },
                 [this](const core::gps::TimeUtcUpdate& utc) {
                   // Unasked: takes effect only where the user may already set the clock.
                   if (utc.clockTime) SetClock(*utc.clockTime, false);
                 },
                 [this, &message](const core::gps::ClockReading&) {
                   // Only a reading that produced a drift value calls for new settings.
                   if (message.clockDrift) AfterClockDrift();
                 },
                 [this](const core::gps::SatelliteBars& bars) { ShowBars(bars); },
                 [](const core::gps::ShortPayload&) {},
                 [](const std::monostate&) {},
             },
             message.event);
}

void GpsPanel::ShowPvt(const core::gps::PvtUpdate& update) {
  // The request survives a successful set, so later updates keep setting the clock until a failure
  // clears it. The border goes once the time is known.
  if (m_setTimeRequested && update.timeKnown) {
    SetBorder(m_controls.Label13, false);
    if (update.clockTime) SetClock(*update.clockTime, true);
  }
  gui::ShowSelfNamedValue(m_controls.Label12, Text(update.position));
  // Replaced with every update, so a click opens the latest position.
  m_mapUrl = update.mapUrl;
  gui::ShowSelfNamedValue(m_controls.Label13, Text(update.utc));
}

void GpsPanel::ShowBars(const core::gps::SatelliteBars& bars) {
  m_controls.chart->UpdateSatelliteBars(bars.bars, m_services.yield);
  m_services.yield();
}

void GpsPanel::AfterClockDrift() {
  if (m_services.searchRunning()) {
    m_reloadPending = true;
  } else {
    emit SettingsReadWanted();
  }
}

void GpsPanel::SetClock(const core::gps::UtcTime& time, bool asked) {
  // One call at a time: a time that falls due while one is pending is dropped.
  if (m_clockCallPending) return;
  const auto microseconds = core::gps::UnixMicroseconds(time);
  if (!microseconds) return;  // no calendar time: the decoder offers none, and the clock stays
  // Set before the call so that the callback, whenever it runs, is what clears it.
  m_clockCallPending = true;
  m_services.systemClock.SetUtc(*microseconds, asked, this,
                                [this, asked](const SystemClock::Outcome& outcome) {
                                  m_clockCallPending = false;
                                  // An unrequested attempt leaves the status line and the user's
                                  // request alone, whether it worked or not.
                                  if (!asked) return;
                                  if (outcome.set) {
                                    m_controls.status->Clear(widgets::StatusLine::Subject::Clock);
                                    return;
                                  }
                                  // Asking again at every message would bring the authorisation prompt
                                  // back each second: the user clicks again to retry.
                                  m_setTimeRequested = false;
                                  m_controls.status->Set(widgets::StatusLine::Subject::Clock,
                                                         Text(core::gps::ClockNotSetText(outcome.reason)));
                                });
}

void GpsPanel::TimeClick() {
  m_setTimeRequested = true;
  SetBorder(m_controls.Label13, true);
}

void GpsPanel::PositionClick() {
  SetBorder(m_controls.Label12, true);
  if (!m_mapUrl.empty()) m_services.maps.Open(m_mapUrl);
  // Lets the border be painted before the sleep blocks this thread; otherwise the flash would not
  // be seen.
  m_services.yield();
  m_services.clock.Sleep(kMapFlash);
  SetBorder(m_controls.Label12, false);
}

}  // namespace config::gps
