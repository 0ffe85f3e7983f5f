#include "config/gps/ui/status_poller.h"

#include <QGroupBox>
#include <QLabel>

#include "config/window/frm_main.h"

namespace config::gps::ui {
namespace {

// One read asks for up to 34000 bytes of queued reports.
constexpr std::size_t kReadRequest = 34000;

void SetIndicator(QLabel* label, bool bad, const QString& badText, const QString& goodText) {
  QPalette palette = label->palette();
  if (bad) {
    label->setVisible(true);
    palette.setColor(QPalette::Window, QColor(255, 96, 96));
    label->setText(badText);
  } else {
    palette.setColor(QPalette::Window, QColor(192, 255, 192));
    label->setText(goodText);
  }
  label->setPalette(palette);
}

}  // namespace

StatusPoller::StatusPoller(window::frmMain& window) : m_window(window), m_inputBuffer(kReadRequest + 1, 0) {}

void StatusPoller::ShowIndicators(std::uint8_t statusFlags) {
  const auto& c = m_window.Ui();
  SetIndicator(c.LOS, (statusFlags & 0x01) != 0, QObject::tr("No GPS signal"), QObject::tr("GPS signal OK"));
  SetIndicator(c.LOL, (statusFlags & 0x02) != 0, QObject::tr("No PLL lock"), QObject::tr("PLL lock OK"));
}

void StatusPoller::DropLink() {
  auto& link = m_window.Link();
  link.Connected = false;
  link.Close();
  m_window.Timer().setInterval(250);
  m_window.Flags().SettingsLoaded = false;
  QLabel* lol = m_window.Ui().LOL;
  lol->setVisible(true);
  QPalette palette = lol->palette();
  palette.setColor(QPalette::Window, QColor(255, 96, 96));
  lol->setPalette(palette);
  m_window.Ui().TimecodeFrame->hide();
}

void StatusPoller::PollDevice() {
  auto& link = m_window.Link();
  auto& flags = m_window.Flags();
  if (link.Connected) {
    m_inputBuffer[0] = 0;
    const hid::Transfer read = link.ReadInputReports(std::span(m_inputBuffer.data(), kReadRequest));
    if (read.ok && !flags.ReconnectRequested) {
      m_window.Timer().setInterval(10);
      // The first report's status byte drives the indicators; a read that
      // found nothing queued leaves them as they are.
      if (read.bytes >= 3) ShowIndicators(m_inputBuffer[2]);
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
