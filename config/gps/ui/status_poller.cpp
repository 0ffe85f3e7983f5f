#include "config/gps/ui/status_poller.h"

#include <QGroupBox>
#include <memory>

#include "config/gps/ui/gps_panel.h"
#include "config/window/frm_main.h"

namespace config::gps::ui {
namespace {

// One read asks for up to 34000 bytes of queued reports.
constexpr std::size_t kReadRequest = 34000;

}  // namespace

StatusPoller::StatusPoller(window::frmMain& window) : m_window(window), m_inputBuffer(kReadRequest + 1, 0) {}

void StatusPoller::DropLink() {
  auto& link = m_window.Link();
  link.Connected = false;
  link.Close();
  m_window.Timer().setInterval(250);
  m_window.Flags().SettingsLoaded = false;
  m_window.Gps().OnLinkLost();
  m_window.Ui().TimecodeFrame->hide();
}

void StatusPoller::PollDevice() {
  // A tick that falls due while the decoder lets window events run is skipped.
  if (m_polling) return;
  m_polling = true;
  const std::unique_ptr<bool, void (*)(bool*)> done(&m_polling, [](bool* polling) { *polling = false; });
  auto& link = m_window.Link();
  auto& flags = m_window.Flags();
  if (link.Connected) {
    m_inputBuffer[0] = 0;
    const hid::Transfer read = link.ReadInputReports(std::span(m_inputBuffer.data(), kReadRequest));
    if (read.ok && !flags.ReconnectRequested) {
      m_window.Timer().setInterval(10);
      // A read that found nothing queued leaves the display as it is.
      m_window.Gps().FeedInputReports(std::span(m_inputBuffer.data(), read.bytes),
                                      link.InputReportByteLength());
    } else {
      DropLink();
    }
  }
  if (!link.Connected) {
    flags.SettingsLoaded = false;
    m_window.Scan_USB_devices();
    link.Connected = m_window.FindTheHid();
    if (link.Connected) flags.ReconnectRequested = false;
    m_window.ReadDeviceSettings();
  }
}

}  // namespace config::gps::ui
