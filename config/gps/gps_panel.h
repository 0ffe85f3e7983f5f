#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/gps/platform_actions.h"
#include "config/widgets/status_line.h"
#include "core/gps/gps_stream.h"
#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"
#include "core/gps/utc_time.h"

class QLabel;

namespace platform {
class Clock;
}
namespace config::widgets {
class ActionLabel;
}

namespace config::gps {

class SatelliteChart;

// The live GPS status from what the poller took of each read: the lock
// indicators, the position and UTC captions, the satellite chart, the
// settings read after each clock drift passed to the device, and the actions
// of the two labels (set the PC clock from GPS, open the position in a web map).
class GpsPanel final : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QLabel* LOS;
    QLabel* LOL;
    widgets::ActionLabel* Label12;  // position; acting on it opens the map
    widgets::ActionLabel* Label13;  // UTC time; acting on it asks for the PC clock to follow GPS
    SatelliteChart* chart;
    widgets::StatusLine* status;  // says why the PC clock could not be set
  };
  struct Services {
    MapOpener& maps;
    SystemClock& systemClock;
    platform::Clock& clock;       // the 50 ms of the map label's flash
    std::function<void()> yield;  // lets pending window events run
    // While a frequency search runs, a settings read would overwrite its fields.
    std::function<bool()> searchRunning;
  };

  GpsPanel(Controls controls, Services services, QObject* parent = nullptr);
  ~GpsPanel() override;

  // One read of queued input reports: the indicators follow its first
  // report, and each message is acted on in order.
  void ShowRead(const core::gps::StreamRead& read);
  // The link was dropped: black stubs, LOL red.
  void OnLinkLost();
  // A settings read with a device open: the bars back to their set-up geometry.
  void OnSettingsRead();

  // What acting on the labels does (a left click, Space or Enter, Press).
  void PositionClick();
  void TimeClick();

  bool SetTimeRequested() const { return m_setTimeRequested; }
  const std::string& MapUrl() const { return m_mapUrl; }
  std::int32_t LastClockDrift() const { return m_lastClockDrift; }

 signals:
  // A clock drift went to the device: its settings are to be read again
  // (once a running search has ended).
  void SettingsReadWanted();

 private:
  void ShowIndicators(const core::gps::LockStatus& status);
  void Apply(const core::gps::StreamMessage& message);
  void ShowPvt(const core::gps::PvtUpdate& update);
  void ShowBars(const core::gps::SatelliteBars& bars);
  void AfterClockDrift();
  void SetClock(const core::gps::UtcTime& time, bool asked);

  Controls m_controls;
  Services m_services;
  std::int32_t m_lastClockDrift = 0;
  bool m_setTimeRequested = false;
  std::string m_mapUrl;
  bool m_clockCallPending = false;
  bool m_reloadPending = false;  // a settings read deferred until the search ends
  // What the indicators show, while they show a read's lock status: each
  // read (a hundred a second) changes them only when it differs.
  std::optional<core::gps::LockStatus> m_shownLock;
};

}  // namespace config::gps
