#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "config/link/device_link.h"
#include "config/link/discovery.h"
#include "config/link/link_flags.h"
#include "config/window/controls.h"
#include "config/window/prompter.h"
#include "hid/bus.h"
#include "platform/clock.h"

namespace config::link::ui {
class DevicePicker;
}
namespace config::settings::ui {
class SettingsPanel;
}
namespace config::planner::ui {
class PlannerPanel;
}
namespace config::gps::ui {
class StatusPoller;
class GpsPanel;
class GpsDevice;
class MapOpener;
class SystemClock;
}  // namespace config::gps::ui

namespace config::window {

// The configuration window. It owns the controls, the link and the flags, and
// delegates each subsystem's work to that subsystem's panel.
class frmMain final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    hid::Bus& bus;
    platform::Clock& clock;
    Prompter& prompter;
    // The GPS panel's actions; null: the desktop's browser, and a PC clock
    // that is never set.
    gps::ui::MapOpener* maps = nullptr;
    gps::ui::SystemClock* systemClock = nullptr;
    std::string mapHost = "www.google.com";
  };

  explicit frmMain(Services services, QWidget* parent = nullptr);
  ~frmMain() override;

  // The load handler: run once after construction; it shows the window.
  void Load();
  // The unload handler; runs once, on close or destruction.
  void Unload();

  // Operations the subsystems call on one another.
  void ReadDeviceSettings();
  void ShowDerivedFrequencies();
  void AdvancedClick();
  void SetFreqClick();
  // True while a frequency search runs off the window's thread: the planner
  // then owns Out1Freq, the divider boxes, BW, FindFreq and the twelve
  // frequency controls, and a settings read leaves them as they are.
  bool SearchRunning() const;
  // Click handlers of OUT1EN and Enc1, for code that sets those controls (Factory).
  void OutputEnableClick();
  void DriveStrengthClick();
  void Scan_USB_devices();
  bool FindTheHid();
  void UpdateStatusLine();
  // The Timer's tick: the status poller.
  void TimerTick();

  Controls& Ui() { return m_controls; }
  link::DeviceLink& Link() { return m_link; }
  link::LinkFlags& Flags() { return m_flags; }
  QTimer& Timer() { return m_timer; }
  hid::Bus& Bus() { return m_services.bus; }
  Prompter& Prompts() { return m_services.prompter; }
  platform::Clock& Clock() { return m_services.clock; }
  gps::ui::GpsPanel& Gps() { return *m_gps; }
  bool AdvancedHidden = false;

  // What the status line reports about the device search.
  struct DeviceSearchState {
    link::ScanResult scan;
    link::FindOutcome find = link::FindOutcome::NoDevice;
  };
  DeviceSearchState& SearchState() { return m_searchState; }

  static constexpr int kHeight = 555;       // 8,325 twips
  static constexpr int kNarrowWidth = 318;  // 4,770 twips
  static constexpr int kWideWidth = 630;    // 9,450 twips

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();

  Services m_services;
  Controls m_controls;
  link::DeviceLink m_link;
  link::LinkFlags m_flags;
  QTimer m_timer;
  DeviceSearchState m_searchState;
  bool m_unloaded = false;

  std::unique_ptr<link::ui::DevicePicker> m_picker;
  std::unique_ptr<settings::ui::SettingsPanel> m_settings;
  std::unique_ptr<planner::ui::PlannerPanel> m_planner;
  std::unique_ptr<gps::ui::StatusPoller> m_poller;
  std::unique_ptr<gps::ui::MapOpener> m_ownMaps;
  std::unique_ptr<gps::ui::SystemClock> m_ownSystemClock;
  std::unique_ptr<gps::ui::GpsDevice> m_gpsDevice;
  std::unique_ptr<gps::ui::GpsPanel> m_gps;
};

}  // namespace config::window
