#pragma once

#include "config/gps/ui/gps_panel.h"

namespace config::window {
class frmMain;
}

namespace config::gps::ui {

// The GPS panel's device: the window's link, settings read and search state.
class WindowGpsDevice final : public GpsDevice {
 public:
  explicit WindowGpsDevice(window::frmMain& window) : m_window(window) {}

  bool Connected() const override;
  void SendClockDrift(std::array<std::uint8_t, 2> payload) override;
  void ReadDeviceSettings() override;
  bool SearchRunning() const override;

 private:
  window::frmMain& m_window;
};

}  // namespace config::gps::ui
