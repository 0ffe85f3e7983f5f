// The senders of the "Advanced" panel and the register write: one feature
// report each, nothing read back; the next settings read shows what the
// device holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QVariant>
#include <optional>

#include "config/settings/byte_text.h"
#include "config/settings/ui/settings_panel.h"
#include "config/window/frm_main.h"

namespace config::settings::ui {
namespace {

constexpr char kInvalidProperty[] = "invalid";

// The user's decimal separator; '.' where the locale's is not one plain byte.
char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 0x80) return static_cast<char>(point.at(0).unicode());
  return '.';
}

std::optional<std::uint8_t> ReadByteBox(const QLineEdit* box) {
  return ParseByteText(box->text().toStdString(), DecimalSeparator());
}

}  // namespace

void MarkByteBoxInvalid(QLineEdit* box) {
  box->setProperty(kInvalidProperty, true);
  box->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255, 192, 192); color: black; }"));
  box->setToolTip(QObject::tr("Not a byte: enter a number from 0 to 255, or &H00 to &HFF"));
  box->selectAll();
}

void ClearByteBoxMark(QLineEdit* box) {
  if (!box->property(kInvalidProperty).toBool()) return;
  box->setProperty(kInvalidProperty, false);
  box->setStyleSheet(QString());
  box->setToolTip(QString());
}

void SettingsPanel::OutputEnableClick() {
  if (!CanSend()) return;
  m_window.Link().SendCommand(link::Command::OutputEnable,
                              OutputEnablePayload(m_window.Ui().OUT1EN->isChecked()));
}

void SettingsPanel::DriveStrengthClick() {
  // A scan empties and refills the list: no choice counts until it is done.
  if (!m_window.Flags().DeviceListReady || !CanSend()) return;
  if (const auto payload = DriveStrengthPayload(m_window.Ui().Enc1->currentIndex())) {
    m_window.Link().SendCommand(link::Command::DriveStrength, *payload);
  }
}

void SettingsPanel::BlinkLedClick() {
  if (!CanSend()) return;
  // The toggle flips before the send, whatever its result.
  m_window.Link().SendCommand(link::Command::BlinkLed, m_ledBlink.NextPayload());
}

void SettingsPanel::WriteRegisterClick() {
  if (!CanSend()) return;
  auto& c = m_window.Ui();
  const auto reg = ReadByteBox(c.REG);
  const auto value = ReadByteBox(c.DATA);
  if (!reg || !value) {
    // Nothing is sent with a value that is not a byte; the box says why.
    QLineEdit* first = nullptr;
    if (!reg) MarkByteBoxInvalid(first = c.REG);
    if (!value) {
      MarkByteBoxInvalid(c.DATA);
      if (!first) first = c.DATA;
    }
    first->setFocus();
    return;
  }
  ClearByteBoxMark(c.REG);
  ClearByteBoxMark(c.DATA);
  m_window.Link().SendCommand(link::Command::RegisterWrite, RegisterWritePayload(*reg, *value));
}

}  // namespace config::settings::ui
