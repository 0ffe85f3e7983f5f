#pragma once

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
};

}  // namespace config::link::ui
