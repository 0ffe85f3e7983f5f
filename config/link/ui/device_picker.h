#pragma once

#include <QString>

namespace config::window {
class frmMain;
}

namespace config::link::ui {

// The SerNo list: the scan that fills it, the open of the selected device,
// and the switch when the user picks another serial number.
class DevicePicker {
 public:
  explicit DevicePicker(window::frmMain& window);

  void Scan_USB_devices();
  // Opens the device whose serial number SerNo shows; returns whether one was
  // opened (the caller stores it in Connected).
  bool FindTheHid();
  // The Click handler of SerNo.
  void SerNoClick();

 private:
  window::frmMain& m_window;
  // The serial number the user picked last; kept selected across the
  // rebuilds of the list while that device is attached.
  QString m_chosenSerial;
};

}  // namespace config::link::ui
