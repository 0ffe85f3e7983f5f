#pragma once

#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "core/updater/session.h"
#include "gui/file_chooser.h"
#include "hid/bus.h"
#include "platform/clock.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace updater {

// The updater's window: it renders the session's state after every step and
// forwards the clicks. The flows run on its timer, one step per pause or wait
// round, so the window stays responsive throughout.
class frmMain final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    hid::Bus& bus;
    platform::Clock& clock;
    std::filesystem::path imagePath;  // the firmware image btnUpgradeFW sends
    // Asked for another image when this one is missing or cannot be sent.
    gui::FileChooser& chooser;
  };

  explicit frmMain(Services services, QWidget* parent = nullptr);
  ~frmMain() override;

  // The load handler: shows the window and runs the first search.
  void Load();
  // The running flow's next step (the timer's; tests call it after moving
  // their clock by the timer's interval).
  void Step();
  // Runs the flow to its end, pausing on the clock (for --dump-state and tests).
  void RunFlowToEnd();

  void UpgradeClick();
  void ForceBootloaderClick();
  void SetSerialNumberClick();

  core::updater::UpdaterSession& Session() { return m_session; }
  // 0 unless the last update failed or was cut short.
  int ExitStatus() const { return m_session.ExitStatus(); }
  int ProgressFullWidth() const { return m_progressFullWidth; }

  static constexpr int kWidth = 361;   // 5,415 twips
  static constexpr int kHeight = 196;  // 2,940 twips

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Run(core::updater::Start started);
  void Render();
  void FlowEnded();
  void ShowImage(const core::updater::FirmwareImage& image);
  void RenderBar(const core::updater::ViewState& view);
  // The image to send: the one named at start, or, when that cannot be sent,
  // the one the user picks instead (which then stays the image).
  core::updater::FirmwareImage ImageToSend();

  Services m_services;
  core::updater::UpdaterSession m_session;
  QTimer m_stepTimer;
  bool m_upgradeRunning = false;
  bool m_closeRequested = false;
  int m_progressFullWidth = 0;
  std::string m_shownProblem;  // in the tooltip of btnUpgradeFW instead of the image
  int m_barWidth = -1;         // the bar's width as last drawn
  int m_barPercent = -1;       // the per cent its accessible name gives; -1: no transfer

  QGroupBox* m_frame1 = nullptr;
  QLabel* m_lblManuf = nullptr;
  QLabel* m_lblProduct = nullptr;
  QLabel* m_lblVersion = nullptr;
  QLabel* m_lblSerialNumber = nullptr;
  QFrame* m_picture1 = nullptr;
  QFrame* m_pic = nullptr;
  QPushButton* m_btnUpgradeFW = nullptr;
  QPushButton* m_command2 = nullptr;
  QLineEdit* m_sn = nullptr;
  QPushButton* m_setSN = nullptr;
};

}  // namespace updater
