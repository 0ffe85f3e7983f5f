#pragma once

#include <cstdint>
#include <vector>

namespace config::window {
class frmMain;
}

namespace config::gps::ui {

// The Timer's tick: drains the queued input reports, shows the lock
// indicators and the GPS stream (GpsPanel), drops a lost link and looks for a device while none is open.
class StatusPoller {
 public:
  explicit StatusPoller(window::frmMain& window);

  void PollDevice();

 private:
  void DropLink();

  window::frmMain& m_window;
  std::vector<std::uint8_t> m_inputBuffer;
  bool m_polling = false;
};

}  // namespace config::gps::ui
