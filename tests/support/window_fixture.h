#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "config/window/frm_main.h"
#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "support/scripted_prompter.h"

namespace testing_support {

// The real main window, offscreen, on simulated devices with a manual clock.
// Add devices to `bus` before calling Load(). The test's main() makes the
// QApplication (support/qt_test_main.cpp).
class WindowTest : public ::testing::Test {
 protected:
  void Load() {
    window =
        std::make_unique<config::window::frmMain>(config::window::frmMain::Services{bus, clock, prompter});
    window->Load();
  }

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
  ScriptedPrompter prompter;
  std::unique_ptr<config::window::frmMain> window;
};

}  // namespace testing_support
