#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "config/gps/platform_actions.h"
#include "config/widgets/status_line.h"
#include "core/gps/clock_drift.h"
#include "core/gps/nav_decoder.h"
#include "core/gps/ubx_parser.h"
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

// What the GPS display asks of the device and the window around it.
class GpsDevice {
 public:
  virtual ~GpsDevice() = default;
  virtual bool Connected() const = 0;
  // Command 11 with bytes 2 and 3.
  virtual void SendClockDrift(std::array<std::uint8_t, 2> payload) = 0;
  // The settings read back into the window.
  virtual void ReadDeviceSettings() = 0;
  // While a frequency search runs, a settings read would overwrite its fields.
  virtual bool SearchRunning() const = 0;
};

// The live GPS status: the lock indicators, the receiver's UBX stream through
// the parser and decoder, the position and UTC captions, the satellite chart,
// the clock drift passed to the device, and the actions of the two labels
// (set the PC clock from GPS, open the position in a web map).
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
    GpsDevice& device;
    MapOpener& maps;
    SystemClock& systemClock;
    platform::Clock& clock;                  // the 50 ms of the map label's flash
    std::function<void()> yield;             // lets pending window events run
    std::function<char()> decimalSeparator;  // the user's, read at each message
    std::string mapHost;
  };

  GpsPanel(Controls controls, Services services, QObject* parent = nullptr);
  ~GpsPanel() override;

  // One read of queued input reports, back to back, each `reportLength`
  // bytes: the indicators follow the first, the stream bytes of every whole
  // report go through the parser, and each message is acted on.
  void FeedInputReports(std::span<const std::uint8_t> read, std::size_t reportLength);
  // The link was dropped: black stubs, LOL red.
  void OnLinkLost();
  // A settings read with a device open: the bars back to their set-up geometry.
  void OnSettingsRead();

  // What acting on the labels does (a left click, Space or Enter, Press).
  void PositionClick();
  void TimeClick();

  bool SetTimeRequested() const { return m_setTimeRequested; }
  const std::string& MapUrl() const { return m_mapUrl; }
  std::int32_t LastClockDrift() const { return m_drift.LastClockDrift(); }

 private:
  void ShowIndicators(std::span<const std::uint8_t> read, std::size_t reportLength);
  void Apply(const core::gps::GpsEvent& event);
  void ShowPvt(const core::gps::PvtUpdate& update);
  void ShowBars(const core::gps::SatelliteBars& bars);
  void SendClockDrift(std::int16_t drift);
  void SetClock(const core::gps::UtcTime& time, bool asked);

  Controls m_c;
  Services m_s;
  std::unique_ptr<core::gps::UbxParser> m_parser;
  core::gps::ClockDriftFollower m_drift;
  bool m_setTimeRequested = false;
  std::string m_mapUrl;
  bool m_clockCallPending = false;
  bool m_reloadPending = false;  // a settings read deferred until the search ends
};

}  // namespace config::gps
