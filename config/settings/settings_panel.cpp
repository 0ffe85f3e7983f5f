// The senders of the "Advanced" panel, the register write and the "Timecode"
// frame: one command each through the session, nothing read back; the next
// settings read shows what the device holds.
#include "config/settings/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/widgets/input_boxes.h"
#include "core/settings/byte_text.h"
#include "core/settings/fixed_lists.h"
#include "gui/box_mark.h"

namespace config::settings {
namespace {

std::optional<std::uint8_t> ReadByteBox(const QLineEdit* box) {
  return core::settings::ParseByteText(box->text().toStdString(), widgets::DecimalSeparator());
}

// A REG or DATA text that is not a byte stays marked until the text changes
// or a write with two valid texts is sent.
void MarkByteBoxInvalid(QLineEdit* box) {
  gui::MarkBoxInvalid(box, QObject::tr("Not a byte: enter a number from 0 to 255, or &H00 to &HFF"));
}

}  // namespace

SettingsPanel::SettingsPanel(Controls controls, core::session::DeviceSession& session,
                             widgets::StatusLine& status, QObject* parent)
    : QObject(parent), m_controls(controls), m_session(session), m_status(status) {
  setObjectName(QStringLiteral("SettingsPanel"));
  const Controls& c = m_controls;
  connect(c.OUT1EN, &QCheckBox::clicked, this, [this] { OutputEnableClick(); });
  connect(c.Enc1, &QComboBox::activated, this, [this](int) { DriveStrengthClick(); });
  connect(c.OUT1ID, &QPushButton::clicked, this, [this] { BlinkLedClick(); });
  connect(c.WriteRegister, &QPushButton::clicked, this, [this] { WriteRegisterClick(); });
  connect(c.TimecodeOn, &QCheckBox::clicked, this, [this] { TimecodeClick(); });
  connect(c.Framerate, &QComboBox::activated, this, [this](int) { TimecodeClick(); });
  connect(c.TimezoneOffset, &QComboBox::activated, this, [this](int) { TimezoneOffsetClick(); });
  for (QLineEdit* box : {c.REG, c.DATA}) {
    connect(box, &QLineEdit::textChanged, box, [box] { gui::ClearBoxMark(box); });
  }
}

void SettingsPanel::Report(const core::session::SendOutcome& outcome, const QString& command) {
  if (outcome.status == core::session::SendStatus::Refused) {
    m_status.Set(widgets::StatusLine::Subject::Command,
                 tr("The device refused the %1 command.").arg(command));
  } else if (outcome.WasSent()) {
    m_status.Clear(widgets::StatusLine::Subject::Command);
  }
}

void SettingsPanel::OutputEnableClick() {
  Report(m_session.SetOutput(m_controls.OUT1EN->isChecked()), tr("output"));
}

void SettingsPanel::DriveStrengthClick() {
  // An empty list selects nothing, and nothing is sent.
  if (const auto strength = core::settings::DriveStrengthAt(m_controls.Enc1->currentIndex()))
    Report(m_session.SetDriveStrength(*strength), tr("drive strength"));
}

void SettingsPanel::BlinkLedClick() {
  Report(m_session.BlinkLed(), tr("LED"));
}

void SettingsPanel::WriteRegisterClick() {
  const Controls& c = m_controls;
  const auto reg = ReadByteBox(c.REG);
  const auto value = ReadByteBox(c.DATA);
  const core::session::SendOutcome outcome = m_session.WriteRegister(reg, value);
  Report(outcome, tr("register write"));
  if (outcome.status == core::session::SendStatus::InvalidValue) {
    // Nothing is sent with a value that is not a byte; the box says why.
    if (!reg) MarkByteBoxInvalid(c.REG);
    if (!value) MarkByteBoxInvalid(c.DATA);
    (reg ? c.DATA : c.REG)->setFocus();
  } else if (outcome.WasSent()) {
    gui::ClearBoxMark(c.REG);
    gui::ClearBoxMark(c.DATA);
  }
}

std::optional<core::session::TimecodeChoice> SettingsPanel::TimecodeShown() const {
  const auto rate = core::settings::FrameRateAt(m_controls.Framerate->currentIndex());
  const auto zone = core::settings::TimezoneOffsetAt(m_controls.TimezoneOffset->currentIndex());
  if (!rate || !zone) return std::nullopt;
  return core::session::TimecodeChoice{m_controls.TimecodeOn->isChecked(), *rate, *zone};
}

void SettingsPanel::TimecodeClick() {
  // The lists are filled before the frame first shows.
  if (const auto choice = TimecodeShown()) Report(m_session.SetTimecode(*choice), tr("timecode"));
  // Sent or not, timecode on locks the output frequency. Unchecking does not
  // unlock: the next settings read does.
  if (m_controls.TimecodeOn->isChecked()) emit TimecodeLockApplied();
  ShowTimecodeLock();
}

void SettingsPanel::TimezoneOffsetClick() {
  if (const auto choice = TimecodeShown()) Report(m_session.SetTimeZone(*choice), tr("timecode"));
}

void SettingsPanel::ShowTimecodeLock() {
  using Subject = widgets::StatusLine::Subject;
  if (!m_session.TimecodeLocked()) {
    m_status.Clear(Subject::Timecode);
  } else if (m_controls.TimecodeOn->isChecked()) {
    m_status.Set(Subject::Timecode, tr("Frequency controls are locked while timecode is on."));
  } else {
    m_status.Set(Subject::Timecode,
                 tr("Press F5 to read the settings again and unlock the frequency controls."));
  }
}

void SettingsPanel::ShowFactoryDefaults() {
  m_controls.Enc1->setCurrentIndex(core::settings::EntryOf(core::settings::kFactoryDriveStrength));
  m_controls.OUT1EN->setChecked(true);
}

void SettingsPanel::HideTimecode() {
  m_controls.TimecodeFrame->hide();
}

}  // namespace config::settings
