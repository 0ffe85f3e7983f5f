#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "config/widgets/prompter.h"
#include "config/widgets/status_line.h"
#include "config/window/controls.h"
#include "core/gps/map_host.h"
#include "core/session/device_session.h"
#include "platform/clock.h"

namespace config::link {
class LinkPanel;
}
namespace config::settings {
class SettingsPanel;
}
namespace config::planner {
class PlannerPanel;
}
namespace config::gps {
class GpsPanel;
class MapOpener;
class SystemClock;
}  // namespace config::gps

namespace config::window {

// The configuration window: it builds the controls and the panels, hands
// each panel its own controls and the device session, and wires the panels'
// signals to one another. The panels do the work.
class frmMain final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    core::session::DeviceSession& session;
    widgets::Prompter& prompter;
    platform::Clock& clock;
    // The GPS panel's actions; null: the desktop's browser, and a PC clock
    // that is never set.
    config::gps::MapOpener* maps = nullptr;
    config::gps::SystemClock* systemClock = nullptr;
    std::string mapHost{core::gps::kDefaultMapHost};
    std::chrono::milliseconds searchPause{0};  // at each progress report of a frequency search
  };

  explicit frmMain(Services services, QWidget* parent = nullptr);
  ~frmMain() override;

  // The load handler: run once after construction; it shows the window.
  void Load();
  // The unload handler; runs once, on close or destruction.
  void Unload();

  // The Advanced panel is out of view: the window is narrow.
  bool AdvancedHidden() const { return m_advancedHidden; }

  static constexpr int kHeight = 555;       // 8,325 twips
  static constexpr int kNarrowWidth = 318;  // 4,770 twips
  static constexpr int kWideWidth = 630;    // 9,450 twips

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildPanels(Services services);
  // The Click handler of Advanced: widens or narrows the window.
  void AdvancedClick();
  void ShowAdvanced();
  // F5 and the context menu's "Read again": the settings read once more.
  void ReadAgain();

  core::session::DeviceSession& m_session;
  Controls m_controls;
  bool m_advancedHidden = false;
  bool m_unloaded = false;

  config::link::LinkPanel* m_link = nullptr;
  config::settings::SettingsPanel* m_settings = nullptr;
  config::planner::PlannerPanel* m_planner = nullptr;
  config::gps::GpsPanel* m_gps = nullptr;
  std::unique_ptr<config::gps::MapOpener> m_ownMaps;
  std::unique_ptr<config::gps::SystemClock> m_ownSystemClock;
  widgets::StatusLine* m_status = nullptr;
};

}  // namespace config::window
