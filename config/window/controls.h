#pragma once

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace config::gps {
class SatelliteChart;
}

namespace config::widgets {
class ActionLabel;
}

namespace config::window {

// Every control of the main window, under the names the handlers and tests use
// (each is also its Qt object name). Owned by the window.
struct Controls {
  // Hardware details
  QGroupBox* Frame1 = nullptr;
  QLabel* lblProduct = nullptr;
  QLabel* lblManuf = nullptr;
  QLabel* lblVersion = nullptr;
  QComboBox* SerNo = nullptr;

  // Settings
  QGroupBox* Frame3 = nullptr;
  QLineEdit* Out1Freq = nullptr;
  QPushButton* FindFreq = nullptr;
  QPushButton* Factory = nullptr;
  QPushButton* Advanced = nullptr;
  QFrame* Bar = nullptr;       // hidden while no search runs
  QLabel* Label17 = nullptr;   // "Searching..."
  QFrame* Progress = nullptr;  // grows inside Bar

  // Status
  QGroupBox* Frame4 = nullptr;
  config::gps::SatelliteChart* PicSat = nullptr;
  QLabel* LOS = nullptr;
  QLabel* LOL = nullptr;

  // Advanced
  QGroupBox* Frame2 = nullptr;
  QComboBox* Enc1 = nullptr;
  QCheckBox* OUT1EN = nullptr;
  QPushButton* OUT1ID = nullptr;
  QLineEdit* GPS = nullptr;
  QLineEdit* N31 = nullptr;
  QLineEdit* N2_HS = nullptr;
  QLineEdit* N2_LS = nullptr;
  QLineEdit* N1_HS = nullptr;
  QLineEdit* NC1_LS = nullptr;
  QLineEdit* NC2_LS = nullptr;  // hidden
  QLineEdit* BW = nullptr;
  QPushButton* SetFreq = nullptr;
  widgets::ActionLabel* Label12 = nullptr;  // GPS coordinates; acts: opens the map
  widgets::ActionLabel* Label13 = nullptr;  // UTC time; acts: the PC clock follows GPS

  // Timecode
  QGroupBox* TimecodeFrame = nullptr;
  QCheckBox* TimecodeOn = nullptr;
  QComboBox* Framerate = nullptr;
  QComboBox* TimezoneOffset = nullptr;

  // Service controls below the window's lower edge
  QLineEdit* REG = nullptr;
  QLineEdit* DATA = nullptr;
  QPushButton* WriteRegister = nullptr;

  // The status line below the Status frame
  QLabel* StatusLine = nullptr;
};

}  // namespace config::window
