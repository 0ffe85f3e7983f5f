#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "config/gps/gps_panel.h"
#include "config/link/link_panel.h"
#include "config/planner/planner_panel.h"
#include "config/settings/settings_panel.h"
#include "config/window/frm_main.h"
#include "core/session/device_session.h"
#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "support/scripted_prompter.h"
#include "support/session_test_access.h"

namespace testing_support {

// The real main window, offscreen, on simulated devices with a manual clock.
// Add devices to `bus` before calling Load(). The test's main() makes the
// QApplication (support/qt_test_main.cpp).
class WindowTest : public ::testing::Test {
 protected:
  void Load() {
    window = std::make_unique<config::window::frmMain>(config::window::frmMain::Services{
        .session = session, .prompter = prompter, .clock = clock, .searchPause = searchPause});
    window->Load();
  }

  // The Timer's tick, at once.
  void Poll() { window->findChild<config::link::LinkPanel*>()->PollDevice(); }
  void ReadDeviceSettings() { window->findChild<config::settings::SettingsPanel*>()->ReadDeviceSettings(); }
  config::planner::PlannerPanel& Planner() { return *window->findChild<config::planner::PlannerPanel*>(); }
  bool SearchRunning() { return Planner().SearchRunning(); }
  config::gps::GpsPanel& Gps() { return *window->findChild<config::gps::GpsPanel*>(); }
  QTimer& Timer() { return *window->findChild<QTimer*>(QStringLiteral("Timer")); }
  // The session's flags, set by hand to stand for a moment the window cannot
  // be caught in from outside (a scan under way, a read not yet done).
  core::link::LinkFlags& Flags() { return core::session::DeviceSessionTestAccess::Flags(session); }

  template <typename Widget>
  Widget* Find(const char* name) {
    auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
  }

  // Feature reports the devices received, in order.
  std::vector<std::vector<std::uint8_t>> Sent() const { return bus.Log().SentReports(); }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  core::session::DeviceSession session{bus, clock};
  ScriptedPrompter prompter;
  std::unique_ptr<config::window::frmMain> window;
  // The pause at each progress report of a search, for a window loaded after it is set.
  std::chrono::milliseconds searchPause{0};
};

}  // namespace testing_support
