#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

#include "config/widgets/status_line.h"
#include "core/gps/gps_stream.h"
#include "core/gps/nav_decoder.h"
#include "core/link/discovery.h"
#include "core/session/device_session.h"
#include "core/session/poller.h"

class QComboBox;

namespace config::link {

// The device list (SerNo), the status line, and the Timer that drives the
// poller: it drains the queued input reports, drops a lost link and looks
// for a device again while none is open.
class LinkPanel final : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QComboBox* SerNo;
    widgets::StatusLine& status;
  };

  // Timer intervals: until a device has been read, while input reports flow,
  // and after the link was lost or switched.
  static constexpr std::chrono::milliseconds kUntilFirstReadInterval{50};
  static constexpr std::chrono::milliseconds kReportsFlowingInterval{10};
  static constexpr std::chrono::milliseconds kAfterLossInterval{250};

  // `decodeOptions`: how the GPS stream's messages are decoded, asked at each read.
  LinkPanel(Controls controls, core::session::DeviceSession& session,
            std::function<core::gps::DecodeOptions()> decodeOptions, QObject* parent);

  // Rebuilds SerNo from the devices attached now; the last one is selected.
  void Scan_USB_devices();
  // Opens the device whose serial number SerNo shows; true when one was opened.
  bool FindTheHid();
  void StartTimer() { m_timer->start(); }
  // The window's unload: the Timer stops and the session closes (the receiver
  // messages off, then the link). From then on nothing here opens a device
  // again, not even a tick, a "Read again" or a device switch that the unload
  // cut into while the GPS panel let window events run.
  void Unload();
  // The Timer's tick.
  void PollDevice();
  // Reads the settings again, opening the device first when none is open.
  void ReadAgain();

 signals:
  // A device was opened (or none could be): its settings are to be read.
  void SettingsReadWanted();
  // What the queued input reports of one read carried (the clock drift among
  // them already sent); a read that found nothing queued is not handed on.
  void InputReportsRead(const core::gps::StreamRead& read);
  // The link was dropped after a failed read or for a switch.
  void LinkLost();

 private:
  void SerNoClick();
  // Rebuilds SerNo from a scan.
  void ShowDevices(const core::link::ScanResult& scan);
  void UpdateStatusLine();

  Controls m_controls;
  core::session::DeviceSession& m_session;
  QTimer* m_timer;
  core::session::Poller m_poller;
  core::link::ScanResult m_scan;
  // The serial number the user picked last; kept selected across the
  // rebuilds of the list while that device is attached.
  QString m_chosenSerial;
  core::link::FindOutcome m_find = core::link::FindOutcome::NoDevice;
  bool m_polling = false;
  bool m_unloaded = false;
};

}  // namespace config::link
