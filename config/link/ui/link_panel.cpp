/*
 * Drives the device link from a timer and from the user's choice in the serial number list. While
 * connected, a tick reads queued reports and passes them on by signal; while not, it scans, opens
 * and asks for a settings read. The list joins the steps: Scan_USB_devices fills it and FindTheHid
 * opens the serial number it shows, so the scan has to come first. FindTheHid keeps its result in
 * m_find, from which UpdateStatusLine makes the text.
 */
#include "config/link/ui/link_panel.h"

#include <QComboBox>

namespace config::link::ui {
namespace {

// One read asks for up to 34000 bytes of queued reports.
constexpr std::size_t kReadRequest = 34000;

}  // namespace

LinkPanel::LinkPanel(Controls controls, session::DeviceSession& session, QObject* parent)
    : QObject(parent),
      m_controls(controls),
      m_session(session),
      m_timer(new QTimer(this)),
      m_inputBuffer(kReadRequest + 1, 0) {
  setObjectName(QStringLiteral("LinkPanel"));
  m_timer->setObjectName(QStringLiteral("Timer"));
  m_timer->setInterval(kUntilFirstReadInterval);
  connect(m_timer, &QTimer::timeout, this, &LinkPanel::PollDevice);
  // activated: the user's choice only; entries selected while the list is
  // built do not switch devices.
  connect(m_controls.SerNo, &QComboBox::activated, this, [this](int) { SerNoClick(); });
}

void LinkPanel::Scan_USB_devices() {
  QComboBox* list = m_controls.SerNo;
  list->clear();
  list->setEnabled(false);
  m_scan = m_session.Scan();
  int counter = -1;
  for (const std::string& serial : m_scan.serialNumbers) {
    ++counter;
    list->insertItem(counter, QString::fromLatin1(serial.c_str()));
    list->setCurrentIndex(counter);
  }
  // counter is the last index, so one device (0) leaves the list disabled and two (1) enable it.
  list->setEnabled(counter > 0);
}

bool LinkPanel::FindTheHid() {
  m_find = m_session.Open(m_controls.SerNo->currentText().toLatin1().toStdString());
  UpdateStatusLine();
  return m_find == FindOutcome::Opened;
}

void LinkPanel::SerNoClick() {
  if (!m_session.Flags().DeviceListReady) return;
  m_timer->stop();
  m_session.RequestReconnect();
  if (m_session.Connected()) {
    m_session.Drop();
    m_timer->setInterval(kAfterLossInterval);
  }
  // No scan here: it would rebuild the list and select the last entry in place of the user's
  // choice.
  FindTheHid();
  emit SettingsReadWanted();
  m_timer->start();
}

void LinkPanel::DropLink() {
  m_session.Drop();
  m_timer->setInterval(kAfterLossInterval);
  emit LinkLost();
}

void LinkPanel::PollDevice() {
  if (m_session.Connected()) {
    m_inputBuffer[0] = 0;
    const hid::Transfer read = m_session.ReadInputReports(std::span(m_inputBuffer.data(), kReadRequest));
    // A requested reconnect drops the link even when the read succeeded, and those bytes are not
    // passed on.
    if (read.ok && !m_session.Flags().ReconnectRequested) {
      m_timer->setInterval(kReportsFlowingInterval);
      emit InputReportsRead(std::span<const std::uint8_t>(m_inputBuffer.data(), read.bytes));
    } else {
      DropLink();
    }
  }
  // Asked afresh rather than as an else, so that after a drop above the search starts in the same
  // tick.
  if (!m_session.Connected()) {
    Scan_USB_devices();
    FindTheHid();
    // Sent whether or not a device was opened.
    emit SettingsReadWanted();
  }
}

void LinkPanel::ReadAgain() {
  if (!m_session.Connected()) {
    Scan_USB_devices();
    FindTheHid();
  }
  emit SettingsReadWanted();
}

void LinkPanel::UpdateStatusLine() {
  const QString serial = m_controls.SerNo->currentText();
  QString text;
  switch (m_find) {
    case FindOutcome::Opened:
      break;
    case FindOutcome::NoPermission:
      text = tr("Device %1 is attached, but you have no permission to open it. Install the udev rule "
                "that comes with this program (see its README), then unplug and replug the device.")
                 .arg(serial);
      break;
    case FindOutcome::OpenFailed:
      text = tr("Device %1 is attached but could not be opened.").arg(serial);
      break;
    case FindOutcome::NoDevice:
      text = m_scan.bootloaderPresent
                 ? tr("A device is attached in bootloader mode only: run quorvel to update its firmware.")
                 : tr("No device attached.");
      break;
  }
  m_controls.status.Set(window::StatusLine::Subject::Device, text);
}

}  // namespace config::link::ui
