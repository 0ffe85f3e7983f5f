// The settings readback in the window: the session reads the device, this
// shows what it found. Filling the controls from code emits none of their
// user signals, so nothing is echoed back to the device.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "config/settings/settings_panel.h"
#include "core/settings/fixed_lists.h"
#include "core/settings/identity_text.h"
#include "gui/value_label.h"

namespace config::settings {
namespace {

// Identity strings are one byte per character (the low byte of each unit).
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Entries>
void Refill(QComboBox* list, const Entries& entries, int selected) {
  list->clear();
  for (const auto& entry : entries)
    list->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
  list->setCurrentIndex(selected);
  list->setEnabled(true);
}

}  // namespace

void SettingsPanel::ReadDeviceSettings() {
  const Controls& c = m_controls;
  // Empty and disable the device fields. The timecode controls keep their contents.
  emit SettingsReadStarted();
  for (QLabel* label : {c.lblManuf, c.lblProduct, c.lblVersion}) gui::ShowValue(label, QString());
  c.Enc1->clear();
  c.Enc1->setEnabled(false);
  c.OUT1ID->setEnabled(false);
  c.OUT1EN->setChecked(false);
  c.OUT1EN->setEnabled(false);

  const std::optional<core::session::DeviceState> state = m_session.ReadDeviceSettings();
  using Subject = widgets::StatusLine::Subject;
  m_status.Clear(Subject::Command);
  if (!state) {  // no device: nothing more
    m_status.Clear(Subject::Settings);
    m_status.Clear(Subject::Timecode);
    return;
  }
  if (state->block) {
    m_status.Clear(Subject::Settings);
  } else {
    m_status.Set(Subject::Settings, tr("The device did not return its settings."));
  }

  ShowIdentity(*state);
  c.Frame1->setEnabled(true);  // from the first read with a device on
  FillLists(*state);
  if (state->block) ShowSettings(*state);
  emit SettingsRead(*state);
  ShowTimecodeLock();
}

void SettingsPanel::ShowIdentity(const core::session::DeviceState& state) {
  const Controls& c = m_controls;
  if (state.manufacturer)
    gui::ShowValue(c.lblManuf, Latin1(core::settings::ManufacturerCaption(*state.manufacturer)));
  // The version comes from the attributes: shown even when a string cannot be read.
  gui::ShowValue(c.lblVersion, Latin1(core::settings::VersionCaption(state.versionNumber)));
  if (state.product) gui::ShowValue(c.lblProduct, Latin1(core::settings::ProductCaption(*state.product)));
}

// The drive-strength list, and on firmware with timecode its lists and
// frame; on older firmware the frame is hidden, also after a switch from a
// timecode device.
void SettingsPanel::FillLists(const core::session::DeviceState& state) {
  const Controls& c = m_controls;
  Refill(c.Enc1, core::settings::kEnc1Entries, core::settings::kEnc1SelectedAfterFill);
  c.OUT1ID->setEnabled(true);
  c.OUT1EN->setEnabled(true);
  if (state.hasTimecode) {
    Refill(c.Framerate, core::settings::kFramerateEntries, core::settings::kFramerateSelectedAfterFill);
    Refill(c.TimezoneOffset, core::settings::TimezoneOffsetEntries(),
           core::settings::kTimezoneSelectedAfterFill);
    c.TimecodeFrame->show();
  } else {
    c.TimecodeFrame->hide();
  }
}

void SettingsPanel::ShowSettings(const core::session::DeviceState& state) {
  const Controls& c = m_controls;
  c.OUT1EN->setChecked(state.block->outputEnabled);
  c.Enc1->setCurrentIndex(core::settings::EntryOf(state.block->driveStrength));
  if (!state.timecode) return;
  c.TimecodeOn->setChecked(state.timecode->on);
  c.Framerate->setCurrentIndex(core::settings::EntryOf(state.timecode->frameRate));
  c.TimezoneOffset->setCurrentIndex(core::settings::EntryOf(state.timecode->timezone));
}

}  // namespace config::settings
