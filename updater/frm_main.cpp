#include "updater/frm_main.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "core/updater/reports.h"
#include "gui/box_mark.h"
#include "gui/reachability.h"
#include "gui/value_label.h"
#include "platform/utf8_path.h"

namespace updater {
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
  gui::InstallAccessibleControls();
  BuildControls();
  // The service controls below the lower edge: out of the focus chain, and
  // without actions for assistive technology.
  gui::KeepFocusInView(this);

  m_stepTimer.setObjectName(QStringLiteral("StepTimer"));
  m_stepTimer.setParent(this);
  m_stepTimer.setSingleShot(true);
  // The flows' pauses are never shorter than they ask (a coarse timer fires up to 5 % early).
  m_stepTimer.setTimerType(Qt::PreciseTimer);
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
  ShowImage(core::updater::LoadFirmwareImage(m_services.imagePath));
  Run(m_session.StartLoad());
}

void frmMain::Run(core::updater::Start started) {
  if (started == core::updater::Start::Started) {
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
  const bool updated = m_upgradeRunning && m_session.LastOutcome() == core::updater::Outcome::Succeeded;
  m_upgradeRunning = false;
  if (updated || m_closeRequested) close();
}

void frmMain::Render() {
  const core::updater::ViewState& view = m_session.View();
  gui::ShowValue(m_lblManuf, Text(view.captions.manufacturer));
  gui::ShowValue(m_lblProduct, Text(view.captions.product));
  gui::ShowValue(m_lblVersion, Text(view.captions.version));
  gui::ShowValue(m_lblSerialNumber, Text(view.captions.serialNumber));
  const QString button = Text(view.button);
  if (m_btnUpgradeFW->text() != button) {
    m_btnUpgradeFW->setText(button);
    m_btnUpgradeFW->setAccessibleName(button);
  }
  if (view.problem != m_shownProblem) {
    m_shownProblem = view.problem;
    if (m_shownProblem.empty()) {
      ShowImage(core::updater::LoadFirmwareImage(m_services.imagePath));
    } else {
      m_btnUpgradeFW->setToolTip(Text(view.problem));
      m_btnUpgradeFW->setAccessibleDescription(Text(view.problem));
    }
  }
  RenderBar(view);
  for (QWidget* control : {static_cast<QWidget*>(m_btnUpgradeFW), static_cast<QWidget*>(m_command2),
                           static_cast<QWidget*>(m_sn), static_cast<QWidget*>(m_setSN)}) {
    control->setEnabled(!view.locked);
  }
}

// The bar is redrawn at once, but only when its width changes: most records
// move it by less than a pixel.
void frmMain::RenderBar(const core::updater::ViewState& view) {
  m_pic->setVisible(view.barVisible);
  const int width = static_cast<int>(std::lround(m_progressFullWidth * view.barFraction));
  if (width != m_barWidth) {
    m_barWidth = width;
    m_pic->resize(width, m_pic->height());
    m_pic->repaint();
  }
  // Assistive technology hears of each per cent, not of every record.
  const int percent = view.barVisible && view.recordTotal > 1
                          ? static_cast<int>(100ull * view.recordsSent / (view.recordTotal - 1))
                          : -1;
  if (percent == m_barPercent) return;
  m_barPercent = percent;
  const QString text = percent < 0 ? tr("Progress")
                                   : tr("Progress: %1 % (%2 of %3 records)")
                                         .arg(percent)
                                         .arg(view.recordsSent)
                                         .arg(view.recordTotal - 1);
  m_picture1->setAccessibleName(text);
  m_pic->setAccessibleName(text);
}

// Before the click the tooltip says which file will be sent and how many
// records it holds, or why it cannot be sent.
void frmMain::ShowImage(const core::updater::FirmwareImage& image) {
  const QString text = Text(core::updater::DescribeImage(image));
  m_btnUpgradeFW->setToolTip(text);
  m_btnUpgradeFW->setAccessibleDescription(text);
}

void frmMain::UpgradeClick() {
  if (m_session.Running()) return;
  // No device (or several): the click searches again and says what it found.
  if (!m_session.Link().Connected()) return Run(m_session.StartSearch());
  core::updater::FirmwareImage image = ImageToSend();
  ShowImage(image);
  const core::updater::Start started = m_session.StartUpgrade(std::move(image));
  if (started == core::updater::Start::NotConnected) return Run(m_session.StartSearch());
  m_upgradeRunning = started == core::updater::Start::Started;
  Run(started);
}

core::updater::FirmwareImage frmMain::ImageToSend() {
  core::updater::FirmwareImage image = core::updater::LoadFirmwareImage(m_services.imagePath);
  if (image.Sendable()) return image;
  const auto chosen = m_services.chooser.ChooseFile(
      this, tr("Firmware image to send"),
      QString::fromStdString(platform::Utf8Text(m_services.imagePath.parent_path())),
      tr("Firmware images (*.bin);;All files (*)"));
  if (!chosen) return image;
  m_services.imagePath = *chosen;
  return core::updater::LoadFirmwareImage(*chosen);
}

void frmMain::ForceBootloaderClick() {
  Run(m_session.StartForceBootloader());
}

void frmMain::SetSerialNumberClick() {
  if (!m_session.Link().Connected() || m_session.Running()) return;
  const std::string text = m_sn->text().toStdString();
  const std::string problem = core::updater::SerialNumberProblem(text);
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

}  // namespace updater
