#pragma once

#include <QObject>
#include <optional>

#include "config/widgets/status_line.h"
#include "core/session/device_session.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace config::settings {

// The device's identity and settings in the window: the readback that fills
// them from the device, and the senders of the output, LED, register and
// timecode controls. The user's actions reach the handlers through the
// controls' clicked/activated signals, which Qt emits for user interaction
// only, so filling the controls from the device sends nothing.
class SettingsPanel final : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QGroupBox* Frame1;
    QLabel* lblManuf;
    QLabel* lblProduct;
    QLabel* lblVersion;
    QComboBox* Enc1;
    QCheckBox* OUT1EN;
    QPushButton* OUT1ID;
    QGroupBox* TimecodeFrame;
    QCheckBox* TimecodeOn;
    QComboBox* Framerate;
    QComboBox* TimezoneOffset;
    QLineEdit* REG;
    QLineEdit* DATA;
    QPushButton* WriteRegister;
  };

  SettingsPanel(Controls controls, core::session::DeviceSession& session, widgets::StatusLine& status,
                QObject* parent);

  // Identity, fixed lists and settings from the device into the window.
  void ReadDeviceSettings();
  // "Factory defaults" was pressed: the window shows 32mA and the output on.
  void ShowFactoryDefaults();
  // The link is gone: the Timecode frame is hidden until the next read.
  void HideTimecode();

 signals:
  // A settings read begins: the device fields are emptied and disabled.
  void SettingsReadStarted();
  // A settings read ended with a device open; `state` is what it found.
  void SettingsRead(const core::session::DeviceState& state);
  // Timecode was switched on: the frequency controls lock.
  void TimecodeLockApplied();

 private:
  void OutputEnableClick();    // OUT1EN: command 1
  void DriveStrengthClick();   // Enc1: command 3
  void BlinkLedClick();        // OUT1ID: command 2
  void WriteRegisterClick();   // WriteRegister: command 5 from REG and DATA
  void TimecodeClick();        // TimecodeOn and Framerate: command 15, then the lock when on
  void TimezoneOffsetClick();  // TimezoneOffset: command 15 only
  // The timecode lists' choice; nullopt while a list selects nothing.
  std::optional<core::session::TimecodeChoice> TimecodeShown() const;
  void ShowIdentity(const core::session::DeviceState& state);
  void FillLists(const core::session::DeviceState& state);
  void ShowSettings(const core::session::DeviceState& state);
  // A refused command is named on the status line until a command goes through.
  void Report(const core::session::SendOutcome& outcome, const QString& command);
  // The lock while timecode is on, and how to lift it once it is unticked.
  void ShowTimecodeLock();

  Controls m_controls;
  core::session::DeviceSession& m_session;
  widgets::StatusLine& m_status;
};

}  // namespace config::settings
