#include "config/window/frm_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "config/gps/ui/desktop_map_opener.h"
#include "config/gps/ui/gps_panel.h"
#include "config/gps/ui/satellite_chart.h"
#include "config/gps/ui/status_poller.h"
#include "config/gps/ui/timedated_clock.h"
#include "config/gps/ui/window_gps_device.h"
#include "config/link/ui/device_picker.h"
#include "config/planner/ui/planner_panel.h"
#include "config/settings/ui/settings_panel.h"
#include "config/window/input_boxes.h"

namespace config::window {

frmMain::frmMain(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(services),
      m_link(services.clock) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(tr("Quorvel Configuration"));
  setAccessibleName(tr("Quorvel Configuration"));
  setFixedSize(kWideWidth, kHeight);
  BuildControls();

  m_timer.setObjectName(QStringLiteral("Timer"));
  m_timer.setInterval(50);

  m_picker = std::make_unique<link::ui::DevicePicker>(*this);
  m_settings = std::make_unique<settings::ui::SettingsPanel>(*this);
  m_planner = std::make_unique<planner::ui::PlannerPanel>(*this);
  m_poller = std::make_unique<gps::ui::StatusPoller>(*this);
  if (m_services.maps == nullptr)
    m_services.maps = (m_ownMaps = std::make_unique<gps::ui::DesktopMapOpener>()).get();
  if (m_services.systemClock == nullptr) {
    m_services.systemClock = (m_ownSystemClock = std::make_unique<gps::ui::UntouchedClock>()).get();
  }
  m_gpsDevice = std::make_unique<gps::ui::WindowGpsDevice>(*this);
  m_gps = std::make_unique<gps::ui::GpsPanel>(
      gps::ui::GpsPanel::Controls{m_controls.LOS, m_controls.LOL, m_controls.Label12, m_controls.Label13,
                                  m_controls.PicSat, m_controls.StatusLine},
      gps::ui::GpsPanel::Services{*m_gpsDevice, *m_services.maps, *m_services.systemClock, m_services.clock,
                                  [] { QCoreApplication::processEvents(); }, DecimalSeparator,
                                  m_services.mapHost});

  connect(m_controls.Advanced, &QPushButton::clicked, this, &frmMain::AdvancedClick);
  connect(&m_timer, &QTimer::timeout, this, &frmMain::TimerTick);
}

frmMain::~frmMain() {
  Unload();
}

void frmMain::Load() {
  m_flags = {};
  AdvancedClick();  // AdvancedHidden starts false: this makes the window narrow
  show();
  if (const QScreen* display = screen()) {
    move(display->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  m_controls.PicSat->SetUp();
  Scan_USB_devices();
  m_link.Connected = FindTheHid();
  ReadDeviceSettings();
  m_timer.start();
}

void frmMain::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  m_settings->SwitchGpsMessagesOff();
  m_timer.stop();
  m_flags.DeviceListReady = false;
  if (m_link.Connected || m_link.IsOpen()) {
    m_link.Connected = false;
    m_link.Close();
  }
}

void frmMain::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

void frmMain::AdvancedClick() {
  if (AdvancedHidden) {
    AdvancedHidden = false;
    setFixedSize(kWideWidth, kHeight);
    m_controls.Advanced->setText(tr("Advanced  <<<"));
  } else {
    AdvancedHidden = true;
    setFixedSize(kNarrowWidth, kHeight);
    m_controls.Advanced->setText(tr("Advanced  >>>"));
  }
}

void frmMain::ReadDeviceSettings() {
  m_settings->ReadDeviceSettings();
}
void frmMain::ShowDerivedFrequencies() {
  m_planner->ShowDerivedFrequencies();
}
void frmMain::SetFreqClick() {
  m_planner->SetFreqClick();
}
bool frmMain::SearchRunning() const {
  return m_planner->SearchRunning();
}
void frmMain::OutputEnableClick() {
  m_settings->OutputEnableClick();
}
void frmMain::DriveStrengthClick() {
  m_settings->DriveStrengthClick();
}
void frmMain::Scan_USB_devices() {
  m_picker->Scan_USB_devices();
}
bool frmMain::FindTheHid() {
  return m_picker->FindTheHid();
}
void frmMain::TimerTick() {
  m_poller->PollDevice();
}

void frmMain::UpdateStatusLine() {
  using link::FindOutcome;
  const QString serial = m_controls.SerNo->currentText();
  QString text;
  switch (m_searchState.find) {
    case FindOutcome::Opened:
      break;
    case FindOutcome::NoPermission:
      text = tr("Device %1 is attached, but you have no permission to open it. Install the udev rule "
                "that comes with this program (see its README), then unplug and replug the device.")
                 .arg(serial);
      break;
    case FindOutcome::OpenFailed:
      text = tr("Device %1 is attached but could not be opened.").arg(serial);
      break;
    case FindOutcome::NoDevice:
      text = m_searchState.scan.bootloaderPresent
                 ? tr("A device is attached in bootloader mode only: run quorvel to update its firmware.")
                 : tr("No device attached.");
      break;
  }
  m_controls.StatusLine->setText(text);
}

}  // namespace config::window
