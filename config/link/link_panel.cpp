#include "config/link/link_panel.h"

#include <QComboBox>
#include <QStringList>
#include <memory>

namespace config::link {

LinkPanel::LinkPanel(Controls controls, core::session::DeviceSession& session,
                     std::function<core::gps::DecodeOptions()> decodeOptions, QObject* parent)
    : QObject(parent),
      m_controls(controls),
      m_session(session),
      m_timer(new QTimer(this)),
      m_poller(session, std::move(decodeOptions)) {
  setObjectName(QStringLiteral("LinkPanel"));
  m_timer->setObjectName(QStringLiteral("Timer"));
  m_timer->setInterval(kUntilFirstReadInterval);
  connect(m_timer, &QTimer::timeout, this, &LinkPanel::PollDevice);
  // activated: the user's choice only; entries selected while the list is
  // built do not switch devices.
  connect(m_controls.SerNo, &QComboBox::activated, this, [this](int) { SerNoClick(); });
}

void LinkPanel::Scan_USB_devices() {
  ShowDevices(m_session.Scan());
}

void LinkPanel::ShowDevices(const core::link::ScanResult& scan) {
  QComboBox* list = m_controls.SerNo;
  m_scan = scan;
  QStringList serials;
  for (const std::string& serial : m_scan.serialNumbers) serials.append(QString::fromLatin1(serial.c_str()));
  if (!serials.contains(m_chosenSerial)) m_chosenSerial.clear();

  // The poller rebuilds the list on every tick while no device is open. An
  // unchanged list is left as it is, so that the entries, the selection and
  // the open list a user is choosing from stay put.
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown.append(list->itemText(i));
  if (serials != shown) {
    list->clear();
    list->setEnabled(false);
    int counter = -1;
    for (const QString& serial : serials) {
      ++counter;
      list->insertItem(counter, serial);
      list->setCurrentIndex(counter);
    }
    // The last device listed is selected, unless the user chose one that is
    // still attached.
    if (!m_chosenSerial.isEmpty()) list->setCurrentIndex(static_cast<int>(serials.indexOf(m_chosenSerial)));
  }
  list->setEnabled(serials.size() > 1);
}

bool LinkPanel::FindTheHid() {
  if (m_unloaded) return false;
  const core::link::ChosenOpen chosen =
      m_session.OpenChosen(m_scan, m_controls.SerNo->currentText().toLatin1().toStdString());
  // The pick is one of the scan's devices, or none when it listed none.
  m_find = chosen.choice == core::link::Choice::One ? chosen.opened : core::link::FindOutcome::NoDevice;
  UpdateStatusLine();
  return m_find == core::link::FindOutcome::Opened;
}

void LinkPanel::SerNoClick() {
  if (m_unloaded || !m_session.Flags().DeviceListReady) return;
  m_chosenSerial = m_controls.SerNo->currentText();
  m_timer->stop();
  m_session.RequestReconnect();
  if (m_session.Connected()) {
    m_session.Drop();
    m_timer->setInterval(kAfterLossInterval);
  }
  FindTheHid();
  emit SettingsReadWanted();
  m_timer->start();
}

void LinkPanel::Unload() {
  m_unloaded = true;
  m_timer->stop();
  m_session.Unload();
}

void LinkPanel::PollDevice() {
  // A tick that falls due while the GPS decoder lets window events run is skipped.
  if (m_polling || m_unloaded) return;
  m_polling = true;
  const std::unique_ptr<bool, void (*)(bool*)> done(&m_polling, [](bool* polling) { *polling = false; });
  // While no device is open, SerNo is rebuilt and the device it shows opened.
  const core::session::PollResult result = m_poller.Tick([this](const core::link::ScanResult& scan) {
    ShowDevices(scan);
    return m_controls.SerNo->currentText().toLatin1().toStdString();
  });
  if (result.dropped) {
    m_timer->setInterval(kAfterLossInterval);
    emit LinkLost();
  }
  if (result.read && result.bytes > 0) {
    // Nothing queued changes nothing: the interval follows reports, not reads.
    // (Setting it restarts the timer, so only when it differs.)
    if (m_timer->intervalAsDuration() != kReportsFlowingInterval)
      m_timer->setInterval(kReportsFlowingInterval);
    emit InputReportsRead(*result.read);
  }
  if (result.reopen) {
    m_find = *result.reopen;
    UpdateStatusLine();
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
  const auto compose = [this](const QString& serial) -> QString {
    switch (m_find) {
      case core::link::FindOutcome::Opened:
        return {};
      case core::link::FindOutcome::NoPermission:
        return tr("Device %1 is attached, but you have no permission to open it. Install the udev rule "
                  "that comes with this program (see its README), then unplug and replug the device.")
            .arg(serial);
      case core::link::FindOutcome::OpenFailed:
        return tr("Device %1 is attached but could not be opened.").arg(serial);
      case core::link::FindOutcome::NoDevice:
        switch (core::link::WhyNoneListed(m_scan)) {
          case core::link::NoneListed::BootloaderOnly:
            return tr("A device is attached in bootloader mode only: run quorvel to update its firmware.");
          case core::link::NoneListed::SerialLess:
            return tr("A device without a serial number is attached; it is ignored.");
          case core::link::NoneListed::NoDevice:
            return tr("No device attached.");
        }
    }
    return {};
  };
  // A serial number may be 50 characters without a break: the line shows it
  // elided, its tooltip the whole text.
  const QString serial = m_controls.SerNo->currentText();
  m_controls.status.Set(widgets::StatusLine::Subject::Device, compose(m_controls.status.Elided(serial)),
                        compose(serial));
}

}  // namespace config::link
