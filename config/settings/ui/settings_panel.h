#pragma once

#include <cstdint>
#include <span>

#include "config/settings/commands.h"

namespace config::window {
class frmMain;
}

namespace config::settings::ui {

// The device settings of the window: the readback that fills the window from
// the device, and the senders of the output, LED, register and timecode
// commands. The user's actions reach the handlers through the controls'
// clicked/activated signals, which Qt emits for user interaction only; code
// that sets a control and wants its handler to run calls the handler itself.
class SettingsPanel {
 public:
  explicit SettingsPanel(window::frmMain& window);

  // Identity, fixed lists and settings from the device into the window.
  void ReadDeviceSettings();
  // Command 8: one receiver message at `rate` (0 switches it off).
  void SetGpsMessageRate(std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate);
  // The unload's step: the three receiver messages off again.
  void SwitchGpsMessagesOff();

  // Click handlers. Each sends only while its guard flags are set, so code
  // may run them after setting a control (Factory checks OUT1EN and selects
  // "32mA", the readback sets every control).
  void OutputEnableClick();    // OUT1EN: command 1
  void DriveStrengthClick();   // Enc1: command 3
  void BlinkLedClick();        // OUT1ID: command 2
  void WriteRegisterClick();   // WriteRegister: command 5 from REG and DATA
  void TimecodeOnClick();      // TimecodeOn: command 15, then the lock when checked
  void FramerateClick();       // Framerate: as TimecodeOnClick
  void TimezoneOffsetClick();  // TimezoneOffset: command 15 only

 private:
  bool CanSend() const;
  void SendTimecodeSettings();
  // While timecode is on the output frequency must not change: the
  // frequency controls and "Factory defaults" are disabled together.
  void SetFrequencyControlsLocked(bool locked);
  void ReadIdentity();
  // Shows a settings block read back; false when it holds no block.
  bool ShowSettingsBlock(std::span<const std::uint8_t> report);

  window::frmMain& m_window;
  LedBlinkToggle m_ledBlink;
};

}  // namespace config::settings::ui
