/*
 * Connects the settings controls to their click handlers and holds the rules those handlers share.
 * CanSend gates the device commands on the link and on a finished readback, while
 * SetFrequencyControlsLocked switches the frequency controls as one group. The receiver message
 * senders here pass through the same gate.
 */
#include "config/settings/ui/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/window/frm_main.h"
#include "config/window/input_boxes.h"

namespace config::settings::ui {

// The window is the context object of these connections, yet the lambdas capture this panel, so
// the panel must stay alive as long as the window can deliver their signals.
SettingsPanel::SettingsPanel(window::frmMain& window) : m_window(window) {
  const auto& c = m_window.Ui();
  // clicked and activated come from the user only; the readback runs the
  // handlers itself after it sets a control.
  QObject::connect(c.OUT1EN, &QCheckBox::clicked, &m_window, [this] { OutputEnableClick(); });
  QObject::connect(c.Enc1, &QComboBox::activated, &m_window, [this](int) { DriveStrengthClick(); });
  QObject::connect(c.OUT1ID, &QPushButton::clicked, &m_window, [this] { BlinkLedClick(); });
  QObject::connect(c.WriteRegister, &QPushButton::clicked, &m_window, [this] { WriteRegisterClick(); });
  QObject::connect(c.TimecodeOn, &QCheckBox::clicked, &m_window, [this] { TimecodeOnClick(); });
  QObject::connect(c.Framerate, &QComboBox::activated, &m_window, [this](int) { FramerateClick(); });
  QObject::connect(c.TimezoneOffset, &QComboBox::activated, &m_window,
                   [this](int) { TimezoneOffsetClick(); });
  for (QLineEdit* box : {c.REG, c.DATA}) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { window::ClearBoxMark(box); });
  }
}

// ReadDeviceSettings clears SettingsLoaded while it fills the controls, so handlers it runs then
// do not echo values back to the device.
bool SettingsPanel::CanSend() const {
  return m_window.Link().Connected && m_window.Flags().SettingsLoaded;
}

// A blocked request is dropped, not queued, which is why the readback sets SettingsLoaded before
// it requests the status messages.
void SettingsPanel::SetGpsMessageRate(std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate) {
  if (!CanSend()) return;
  m_window.Link().SendCommand(link::Command::GpsMessage, GpsMessagePayload(messageClass, messageId, rate));
}

// This has an effect only while the link is connected and SettingsLoaded is set, so it must run
// before either is cleared.
void SettingsPanel::SwitchGpsMessagesOff() {
  for (const GpsMessageRate& message : kStatusGpsMessages) {
    SetGpsMessageRate(message.messageClass, message.messageId, kGpsMessageUnloadRate);
  }
}

// A call made during a search is dropped and not remembered. Otherwise, unlocking enables every
// listed control, whatever its state was before the lock.
void SettingsPanel::SetFrequencyControlsLocked(bool locked) {
  // A running search holds these controls and enables them when it ends.
  if (m_window.SearchRunning()) return;
  const auto& c = m_window.Ui();
  for (QWidget* control :
       std::initializer_list<QWidget*>{c.Out1Freq, c.FindFreq, c.GPS, c.N31, c.N2_HS, c.N2_LS, c.N1_HS,
                                       c.NC1_LS, c.BW, c.SetFreq, c.Factory}) {
    control->setEnabled(!locked);
  }
}

}  // namespace config::settings::ui
