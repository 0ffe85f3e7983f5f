// The "Timecode" frame: each change sends command 15 built from all three
// controls; the device returns the two bytes as settings bytes 40 and 41.
#include <QCheckBox>
#include <QComboBox>

#include "config/settings/ui/settings_panel.h"
#include "config/window/frm_main.h"

namespace config::settings::ui {

void SettingsPanel::SendTimecodeSettings() {
  if (!CanSend()) return;
  const auto& c = m_window.Ui();
  const auto payload = TimecodeSettingsPayload(c.TimecodeOn->isChecked(), c.Framerate->currentIndex(),
                                               c.TimezoneOffset->currentIndex());
  if (payload) m_window.Link().SendCommand(link::Command::TimecodeSettings, *payload);
}

void SettingsPanel::TimecodeOnClick() {
  SendTimecodeSettings();
  // Sent or not, timecode on locks the output frequency. Unchecking does not
  // unlock: the next settings read does.
  if (m_window.Ui().TimecodeOn->isChecked()) SetFrequencyControlsLocked(true);
}

void SettingsPanel::FramerateClick() {
  TimecodeOnClick();
}

void SettingsPanel::TimezoneOffsetClick() {
  SendTimecodeSettings();
}

}  // namespace config::settings::ui
