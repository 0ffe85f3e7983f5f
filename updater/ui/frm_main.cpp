#include "updater/ui/frm_main.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "gui/box_mark.h"
#include "gui/reachability.h"
#include "updater/reports.h"

namespace updater::ui {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

frmMain::frmMain(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)),
      m_session(m_services.bus, m_services.clock) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(tr("Firmware Update"));
  setAccessibleName(tr("Firmware Update"));
  setFixedSize(kWidth, kHeight);
  gui::InstallAccessibleButtons();
  BuildControls();
  // The service controls below the lower edge: out of the focus chain, and
  // without actions for assistive technology.
  gui::KeepFocusInView(this);

  m_stepTimer.setObjectName(QStringLiteral("StepTimer"));
  m_stepTimer.setParent(this);
  m_stepTimer.setSingleShot(true);
  connect(&m_stepTimer, &QTimer::timeout, this, &frmMain::Step);
  connect(m_btnUpgradeFW, &QPushButton::clicked, this, &frmMain::UpgradeClick);
  connect(m_command2, &QPushButton::clicked, this, &frmMain::ForceBootloaderClick);
  connect(m_setSN, &QPushButton::clicked, this, &frmMain::SetSerialNumberClick);
  connect(m_sn, &QLineEdit::textEdited, this, [this] { gui::ClearBoxMark(m_sn); });
}

frmMain::~frmMain() {
  m_stepTimer.setParent(nullptr);  // a member: not for the widget tree to delete
  m_session.Link().Close();
}

void frmMain::Load() {
  show();
  if (const QScreen* display = screen()) {
    move(display->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  m_progressFullWidth = m_pic->width();
  m_pic->hide();
  ShowImage(LoadFirmwareImage(m_services.imagePath));
  Run(m_session.StartLoad());
}

void frmMain::Run(Start started) {
  if (started == Start::Started) {
    Step();
  } else {
    Render();
  }
}

void frmMain::Step() {
  m_stepTimer.stop();
  const auto pause = m_session.Step();
  Render();
  if (pause) {
    m_stepTimer.start(static_cast<int>(pause->count()));
  } else {
    FlowEnded();
  }
}

void frmMain::RunFlowToEnd() {
  while (m_stepTimer.isActive()) {
    m_services.clock.Sleep(std::chrono::milliseconds(m_stepTimer.interval()));
    Step();
  }
}

void frmMain::FlowEnded() {
  const bool updated = m_upgradeRunning && m_session.LastOutcome() == Outcome::Succeeded;
  m_upgradeRunning = false;
  if (updated || m_closeRequested) close();
}

void frmMain::Render() {
  const ViewState& view = m_session.View();
  m_lblManuf->setText(Text(view.captions.manufacturer));
  m_lblProduct->setText(Text(view.captions.product));
  m_lblVersion->setText(Text(view.captions.version));
  m_lblSerialNumber->setText(Text(view.captions.serialNumber));
  m_btnUpgradeFW->setText(Text(view.button));
  if (view.problem != m_shownProblem) {
    m_shownProblem = view.problem;
    if (m_shownProblem.empty()) {
      ShowImage(LoadFirmwareImage(m_services.imagePath));
    } else {
      m_btnUpgradeFW->setToolTip(Text(view.problem));
      m_btnUpgradeFW->setAccessibleDescription(Text(view.problem));
    }
  }
  m_pic->setVisible(view.barVisible);
  m_pic->resize(static_cast<int>(std::lround(m_progressFullWidth * view.barFraction)), m_pic->height());
  m_pic->repaint();
  for (QWidget* control : {static_cast<QWidget*>(m_btnUpgradeFW), static_cast<QWidget*>(m_command2),
                           static_cast<QWidget*>(m_sn), static_cast<QWidget*>(m_setSN)}) {
    control->setEnabled(!view.locked);
  }
}

// Before the click the tooltip says which file will be sent and how many
// records it holds, or why it cannot be sent.
void frmMain::ShowImage(const FirmwareImage& image) {
  const QString text = Text(DescribeImage(image));
  m_btnUpgradeFW->setToolTip(text);
  m_btnUpgradeFW->setAccessibleDescription(text);
}

void frmMain::UpgradeClick() {
  if (!m_session.Link().Connected || m_session.Running()) return;
  FirmwareImage image = LoadFirmwareImage(m_services.imagePath);
  ShowImage(image);
  const Start started = m_session.StartUpgrade(std::move(image));
  m_upgradeRunning = started == Start::Started;
  Run(started);
}

void frmMain::ForceBootloaderClick() {
  Run(m_session.StartForceBootloader());
}

void frmMain::SetSerialNumberClick() {
  if (!m_session.Link().Connected || m_session.Running()) return;
  const std::string text = m_sn->text().toStdString();
  const std::string problem = SerialNumberProblem(text);
  if (!problem.empty()) {
    gui::MarkBoxInvalid(m_sn, Text(problem));
    return;
  }
  gui::ClearBoxMark(m_sn);
  Run(m_session.StartSetSerialNumber(text));
}

// While a flow runs a close waits for it: a wait ends at its next round, the
// record transfer runs to its end first. The window closes when the flow has.
void frmMain::closeEvent(QCloseEvent* event) {
  if (m_session.Running()) {
    m_closeRequested = true;
    m_session.RequestCancel();
    event->ignore();
    return;
  }
  m_stepTimer.stop();
  m_session.Link().Close();
  event->accept();
}

}  // namespace updater::ui
