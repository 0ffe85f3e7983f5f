/*
 * Passes each request of the GPS panel straight on: the connection state and the clock-drift
 * command use the link, the settings read and the search state the window.
 */
#include "config/gps/ui/window_gps_device.h"

#include "config/window/frm_main.h"

namespace config::gps::ui {

bool WindowGpsDevice::Connected() const {
  return m_window.Link().Connected;
}

void WindowGpsDevice::SendClockDrift(std::array<std::uint8_t, 2> payload) {
  // The result is not looked at.
  (void)m_window.Link().SendCommand(link::Command::ClockDrift, payload);
}

void WindowGpsDevice::ReadDeviceSettings() {
  m_window.ReadDeviceSettings();
}

bool WindowGpsDevice::SearchRunning() const {
  return m_window.SearchRunning();
}

}  // namespace config::gps::ui
