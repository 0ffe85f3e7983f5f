#include "config/window/frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>

#include "config/gps/desktop_map_opener.h"
#include "config/gps/gps_panel.h"
#include "config/gps/satellite_chart.h"
#include "config/gps/timedated_clock.h"
#include "config/link/link_panel.h"
#include "config/planner/planner_panel.h"
#include "config/settings/settings_panel.h"
#include "config/widgets/input_boxes.h"
#include "gui/reachability.h"

namespace config::window {

frmMain::frmMain(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_session(services.session) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(tr("Quorvel Configuration"));
  setAccessibleName(tr("Quorvel Configuration"));
  setFixedSize(kWideWidth, kHeight);
  gui::InstallAccessibleControls();
  BuildControls();
  BuildPanels(services);

  auto* readAgain = new QAction(tr("Read again"), this);
  readAgain->setObjectName(QStringLiteral("ReadAgain"));
  readAgain->setShortcut(QKeySequence(Qt::Key_F5));
  connect(readAgain, &QAction::triggered, this, &frmMain::ReadAgain);
  addAction(readAgain);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

frmMain::~frmMain() {
  Unload();
}

void frmMain::BuildPanels(Services services) {
  Controls& c = m_controls;
  m_status = new widgets::StatusLine(c.StatusLine, this);
  m_link = new config::link::LinkPanel(
      {c.SerNo, *m_status}, m_session,
      [mapHost = services.mapHost] {
        return core::gps::DecodeOptions{widgets::DecimalSeparator(), mapHost};
      },
      this);
  m_settings = new config::settings::SettingsPanel(
      {c.Frame1, c.lblManuf, c.lblProduct, c.lblVersion, c.Enc1, c.OUT1EN, c.OUT1ID, c.TimecodeFrame,
       c.TimecodeOn, c.Framerate, c.TimezoneOffset, c.REG, c.DATA, c.WriteRegister},
      m_session, *m_status, this);
  const config::planner::PlannerPanel::Services plannerServices{m_session, services.prompter, *m_status, this,
                                                                services.searchPause};
  m_planner =
      new config::planner::PlannerPanel({c.Frame3,
                                         c.Out1Freq,
                                         c.FindFreq,
                                         c.Factory,
                                         c.Advanced,
                                         c.Bar,
                                         c.Progress,
                                         {c.GPS, c.N31, c.N2_HS, c.N2_LS, c.N1_HS, c.NC1_LS, c.NC2_LS, c.BW},
                                         c.SetFreq},
                                        plannerServices, this);
  m_ownMaps = services.maps ? nullptr : std::make_unique<config::gps::DesktopMapOpener>();
  m_ownSystemClock = services.systemClock ? nullptr : std::make_unique<config::gps::UntouchedClock>();
  m_gps = new config::gps::GpsPanel(
      {c.LOS, c.LOL, c.Label12, c.Label13, c.PicSat, m_status},
      {services.maps ? *services.maps : *m_ownMaps,
       services.systemClock ? *services.systemClock : *m_ownSystemClock, services.clock,
       [] { QCoreApplication::processEvents(); }, [this] { return m_planner->SearchRunning(); }},
      this);

  using config::link::LinkPanel;
  using config::planner::PlannerPanel;
  using config::settings::SettingsPanel;
  // Whoever opens a device, gives up a search or passes a clock drift on has
  // the settings read back.
  connect(m_link, &LinkPanel::SettingsReadWanted, m_settings, &SettingsPanel::ReadDeviceSettings);
  connect(m_planner, &PlannerPanel::SettingsReadWanted, m_settings, &SettingsPanel::ReadDeviceSettings);
  connect(m_gps, &config::gps::GpsPanel::SettingsReadWanted, m_settings, &SettingsPanel::ReadDeviceSettings);
  connect(m_settings, &SettingsPanel::SettingsReadStarted, m_planner, &PlannerPanel::ClearForSettingsRead);
  connect(m_settings, &SettingsPanel::SettingsRead, m_planner, &PlannerPanel::ShowSettingsRead);
  connect(m_settings, &SettingsPanel::SettingsRead, this, [this](const core::session::DeviceState& state) {
    // Timecode on: the Advanced panel comes into view.
    if (state.block && state.block->timecode && state.block->timecode->on) ShowAdvanced();
  });
  connect(m_settings, &SettingsPanel::TimecodeLockApplied, m_planner, &PlannerPanel::ApplyTimecodeLock);
  connect(m_planner, &PlannerPanel::FactoryDefaultsSent, m_settings, &SettingsPanel::ShowFactoryDefaults);
  // The reports feed the GPS status; a settings read puts the chart's bars
  // back to their set-up geometry; a lost link shows black stubs.
  connect(m_link, &LinkPanel::InputReportsRead, m_gps, &config::gps::GpsPanel::ShowRead);
  connect(m_settings, &SettingsPanel::SettingsRead, m_gps, &config::gps::GpsPanel::OnSettingsRead);
  connect(m_link, &LinkPanel::LinkLost, m_gps, &config::gps::GpsPanel::OnLinkLost);
  connect(m_link, &LinkPanel::LinkLost, m_settings, &SettingsPanel::HideTimecode);
  connect(c.Advanced, &QPushButton::clicked, this, &frmMain::AdvancedClick);
}

void frmMain::Load() {
  AdvancedClick();  // the window starts wide: this makes it narrow
  show();
  if (const QScreen* display = screen()) {
    move(display->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  m_controls.PicSat->SetUp();
  m_link->Scan_USB_devices();
  m_link->FindTheHid();
  m_settings->ReadDeviceSettings();
  m_link->StartTimer();
}

void frmMain::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  m_link->Unload();
}

void frmMain::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

void frmMain::AdvancedClick() {
  m_advancedHidden = !m_advancedHidden;
  setFixedSize(m_advancedHidden ? kNarrowWidth : kWideWidth, kHeight);
  QPushButton* advanced = m_controls.Advanced;
  advanced->setText(m_advancedHidden ? tr("Advanced  >>>") : tr("Advanced  <<<"));
  advanced->setAccessibleName(m_advancedHidden ? tr("Show advanced settings") : tr("Hide advanced settings"));
  // The Advanced panel's controls are reachable only while it is in view.
  gui::KeepFocusInView(this);
}

void frmMain::ReadAgain() {
  if (m_planner->SearchRunning()) return;  // the search holds the frequency controls
  m_link->ReadAgain();
}

void frmMain::ShowAdvanced() {
  if (m_advancedHidden) AdvancedClick();
}

}  // namespace config::window
