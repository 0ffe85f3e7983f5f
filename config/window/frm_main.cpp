/*
 * Assembles the configuration window and runs its life cycle. The constructor creates the
 * controls, then the status line and the panels that work on them, and joins the panels by
 * signals, so that a settings read in one reaches the others. Load() narrows and centres the
 * window, then looks for devices, reads the settings and starts the timer; Unload() ends the link
 * once, on close or destruction. Switching the width is the window's own work: AdvancedClick()
 * toggles it, while ShowAdvanced() can only widen.
 */
#include "config/window/frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>

#include "config/gps/desktop_map_opener.h"
#include "config/gps/gps_panel.h"
#include "config/gps/satellite_chart.h"
#include "config/gps/untouched_clock.h"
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
  // Wide, to agree with m_advancedHidden being false; the toggle in Load() relies on the two
  // matching.
  setFixedSize(kWideWidth, kHeight);
  gui::InstallAccessibleControls();
  // The controls come first: BuildPanels() copies their pointers out of m_controls, and they are
  // null until then.
  BuildControls();
  BuildPanels(services);

  auto* readAgain = new QAction(tr("Read again"), this);
  readAgain->setObjectName(QStringLiteral("ReadAgain"));
  readAgain->setShortcut(QKeySequence(Qt::Key_F5));
  connect(readAgain, &QAction::triggered, this, &frmMain::ReadAgain);
  // Adding the action to the window makes F5 work there and, with the policy below, lists it in
  // the context menu.
  addAction(readAgain);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The panels are child widgets or objects that ~QObject or ~QWidget deletes later, so m_link still
// exists here. After a close this call does nothing.
frmMain::~frmMain() {
  Unload();
}

// Creates every panel before the first connect(), which needs both ends to exist. The status line
// is made before the panels because each of them is given it.
void frmMain::BuildPanels(Services services) {
  Controls& c = m_controls;
  m_status = new widgets::StatusLine(c.StatusLine, this);
  // The decode options are built anew at each call, so the decimal separator follows the default
  // locale of that moment. The map host is captured by copy because `services` ends with this
  // function.
  m_link = new config::link::LinkPanel(
      {.SerNo = c.SerNo, .status = *m_status}, m_session,
      [mapHost = services.mapHost] {
        return core::gps::DecodeOptions{widgets::DecimalSeparator(), mapHost};
      },
      this);
  m_settings = new config::settings::SettingsPanel({.Frame1 = c.Frame1,
                                                    .lblManuf = c.lblManuf,
                                                    .lblProduct = c.lblProduct,
                                                    .lblVersion = c.lblVersion,
                                                    .Enc1 = c.Enc1,
                                                    .OUT1EN = c.OUT1EN,
                                                    .OUT1ID = c.OUT1ID,
                                                    .TimecodeFrame = c.TimecodeFrame,
                                                    .TimecodeOn = c.TimecodeOn,
                                                    .Framerate = c.Framerate,
                                                    .TimezoneOffset = c.TimezoneOffset,
                                                    .REG = c.REG,
                                                    .DATA = c.DATA,
                                                    .WriteRegister = c.WriteRegister},
                                                   m_session, *m_status, this);
  const config::planner::PlannerPanel::Services plannerServices{.session = m_session,
                                                                .prompter = services.prompter,
                                                                .status = *m_status,
                                                                .window = this,
                                                                .searchPause = services.searchPause};
  m_planner = new config::planner::PlannerPanel({.Frame3 = c.Frame3,
                                                 .Out1Freq = c.Out1Freq,
                                                 .FindFreq = c.FindFreq,
                                                 .Factory = c.Factory,
                                                 .Advanced = c.Advanced,
                                                 .Bar = c.Bar,
                                                 .Progress = c.Progress,
                                                 .boxes = {.GPS = c.GPS,
                                                           .N31 = c.N31,
                                                           .N2_HS = c.N2_HS,
                                                           .N2_LS = c.N2_LS,
                                                           .N1_HS = c.N1_HS,
                                                           .NC1_LS = c.NC1_LS,
                                                           .NC2_LS = c.NC2_LS,
                                                           .BW = c.BW},
                                                 .SetFreq = c.SetFreq},
                                                plannerServices, this);
  // Stand-by implementations are made only for services the caller left null. Members own them, so
  // they outlive this function; those passed in stay the caller's.
  m_ownMaps = services.maps ? nullptr : std::make_unique<config::gps::DesktopMapOpener>();
  m_ownSystemClock = services.systemClock ? nullptr : std::make_unique<config::gps::UntouchedClock>();
  // The yield callback lets pending Qt events run in the middle of the panel's work. The search
  // callback reads m_planner when it is called, and the planner already exists by now.
  m_gps = new config::gps::GpsPanel(
      {.LOS = c.LOS,
       .LOL = c.LOL,
       .Label12 = c.Label12,
       .Label13 = c.Label13,
       .chart = c.PicSat,
       .status = m_status},
      {.maps = services.maps ? *services.maps : *m_ownMaps,
       .systemClock = services.systemClock ? *services.systemClock : *m_ownSystemClock,
       .clock = services.clock,
       .yield = [] { QCoreApplication::processEvents(); },
       .searchRunning = [this] { return m_planner->SearchRunning(); }},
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
  // Direct connections run in the order they were made: on SettingsRead the planner shows the
  // values, then the window may widen, then the GPS panel takes its turn.
  connect(m_settings, &SettingsPanel::SettingsRead, m_planner, &PlannerPanel::ShowSettingsRead);
  // Without a block, without timecode data or with timecode off, the width stays as the user left
  // it. Nothing here narrows the window again.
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

// Needs the connections made in the constructor, since the first settings read already reports
// through them.
void frmMain::Load() {
  AdvancedClick();  // the window starts wide: this makes it narrow
  show();
  // Runs after the narrowing, so the narrow size is what gets centred. With 1920 x 1040 available
  // from (0, 0), the centre is (959, 519); less 159 and 277, the window goes to (800, 242).
  // Without a screen it stays where it was shown.
  if (const QScreen* display = screen()) {
    move(display->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  // Set up before the first settings read, because that read puts the bars back to this geometry.
  m_controls.PicSat->SetUp();
  m_link->Scan_USB_devices();
  m_link->FindTheHid();
  m_settings->ReadDeviceSettings();
  m_link->StartTimer();
}

// Both closeEvent() and the destructor come here; the flag is set before the link is unloaded, so
// a nested call returns at once.
void frmMain::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  m_link->Unload();
}

void frmMain::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// Flips the state first and derives width, caption and accessible name from it, so the three
// agree. From wide (false) the flag becomes true, the width 318 and the caption "Advanced  >>>".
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

// The check matters because AdvancedClick() toggles: without it, a second read with timecode on
// would hide the panel again.
void frmMain::ShowAdvanced() {
  if (m_advancedHidden) AdvancedClick();
}

}  // namespace config::window
