#pragma once

#include <functional>

#include "config/gps/gps_panel.h"
#include "core/session/device_session.h"

namespace config::gps {

// The GPS panel's device in the window: the session's link, and the window's
// settings read and search state, handed in by the window that wires them.
class WindowGpsDevice final : public GpsDevice {
 public:
  WindowGpsDevice(core::session::DeviceSession& session, std::function<void()> readSettings,
                  std::function<bool()> searchRunning)
      : m_session(session),
        m_readSettings(std::move(readSettings)),
        m_searchRunning(std::move(searchRunning)) {}

  bool Connected() const override { return m_session.Connected(); }
  // The result is not looked at.
  void SendClockDrift(std::array<std::uint8_t, 2> payload) override {
    (void)m_session.SendClockDrift(payload);
  }
  void ReadDeviceSettings() override { m_readSettings(); }
  bool SearchRunning() const override { return m_searchRunning(); }

 private:
  core::session::DeviceSession& m_session;
  std::function<void()> m_readSettings;
  std::function<bool()> m_searchRunning;
};

}  // namespace config::gps
