#include "config/link/ui/device_picker.h"

#include <QComboBox>
#include <QStringList>

#include "config/window/frm_main.h"
#include "hid/device_identity.h"

namespace config::link::ui {

DevicePicker::DevicePicker(window::frmMain& window) : m_window(window) {
  // activated: the user's choice only; entries selected while the list is
  // built do not switch devices.
  QObject::connect(m_window.Ui().SerNo, &QComboBox::activated, &m_window, [this](int) { SerNoClick(); });
}

void DevicePicker::Scan_USB_devices() {
  auto& flags = m_window.Flags();
  QComboBox* list = m_window.Ui().SerNo;
  flags.DeviceListReady = false;

  auto& state = m_window.SearchState();
  state.scan = ScanDevices(m_window.Bus(), hid::identity::Updater);
  QStringList serials;
  for (const std::string& serial : state.scan.serialNumbers)
    serials.append(QString::fromLatin1(serial.c_str()));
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
  flags.DeviceListReady = true;
}

bool DevicePicker::FindTheHid() {
  const std::string serial = m_window.Ui().SerNo->currentText().toLatin1().toStdString();
  auto& state = m_window.SearchState();
  state.find = link::FindTheHid(m_window.Bus(), hid::identity::Application, serial, m_window.Link());
  m_window.UpdateStatusLine();
  return state.find == FindOutcome::Opened;
}

void DevicePicker::SerNoClick() {
  auto& flags = m_window.Flags();
  auto& link = m_window.Link();
  if (!flags.DeviceListReady) return;
  m_chosenSerial = m_window.Ui().SerNo->currentText();
  m_window.Timer().stop();
  flags.ReconnectRequested = true;
  if (link.Connected) {
    link.Connected = false;
    link.Close();
    m_window.Timer().setInterval(250);
  }
  flags.SettingsLoaded = false;
  link.Connected = FindTheHid();
  if (link.Connected) flags.ReconnectRequested = false;
  m_window.ReadDeviceSettings();
  m_window.Timer().start();
}

}  // namespace config::link::ui
