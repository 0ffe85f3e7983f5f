// The senders of the "Advanced" panel and the register write: one feature
// report each, nothing read back; the next settings read shows what the
// device holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "config/settings/byte_text.h"
#include "config/settings/ui/settings_panel.h"
#include "config/window/frm_main.h"
#include "config/window/input_boxes.h"

namespace config::settings::ui {
namespace {

std::optional<std::uint8_t> ReadByteBox(const QLineEdit* box) {
  return ParseByteText(box->text().toStdString(), window::DecimalSeparator());
}

// A REG or DATA text that is not a byte stays marked until the text changes
// or a write with two valid texts is sent.
void MarkByteBoxInvalid(QLineEdit* box) {
  window::MarkBoxInvalid(box, QObject::tr("Not a byte: enter a number from 0 to 255, or &H00 to &HFF"));
}

}  // namespace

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
  window::ClearBoxMark(c.REG);
  window::ClearBoxMark(c.DATA);
  m_window.Link().SendCommand(link::Command::RegisterWrite, RegisterWritePayload(*reg, *value));
}

}  // namespace config::settings::ui
