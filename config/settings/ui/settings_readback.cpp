// ReadDeviceSettings: brings the window into line with the device. The
// senders stay quiet throughout because SettingsLoaded is clear until the
// controls are filled.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <span>
#include <string>
#include <vector>

#include "config/gps/ui/gps_panel.h"
#include "config/planner/ui/pll_boxes.h"
#include "config/settings/fixed_lists.h"
#include "config/settings/identity_text.h"
#include "config/settings/settings_block.h"
#include "config/settings/ui/settings_panel.h"
#include "config/window/frm_main.h"

namespace config::settings::ui {
namespace {

// Pauses between the device requests of the readback, ms.
constexpr int kStringPause = 5;
constexpr int kBeforeBlocksPause = 2;
constexpr int kBeforeSettingsPause = 5;

// Identity strings are one byte per character (the low byte of each unit).
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Entries>
void Refill(QComboBox* list, const Entries& entries) {
  list->clear();
  for (const auto& entry : entries)
    list->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
}

}  // namespace

void SettingsPanel::ReadIdentity() {
  auto& c = m_window.Ui();
  auto& link = m_window.Link();

  link.Pause(kStringPause);
  if (const auto manufacturer = link.ReadManufacturerString()) {
    c.lblManuf->setText(Latin1(ManufacturerCaption(*manufacturer)));
  }
  // The version comes from the attributes, not the string: shown even when
  // the manufacturer string cannot be read.
  c.lblVersion->setText(Latin1(VersionCaption(link.Attributes.VersionNumber)));

  link.Pause(kStringPause);
  if (const auto product = link.ReadProductString()) c.lblProduct->setText(Latin1(ProductCaption(*product)));

  // The serial number is read as the device expects; SerNo already shows it.
  link.Pause(kStringPause);
  (void)link.ReadSerialNumberString();
}

void SettingsPanel::ReadDeviceSettings() {
  auto& c = m_window.Ui();
  auto& link = m_window.Link();
  auto& flags = m_window.Flags();

  // 1. The next blink asks for blinking on; senders held off.
  m_ledBlink.Reset();
  flags.SettingsLoaded = false;

  // 2. Empty and disable the device fields. BW and the timecode controls keep
  // their contents.
  c.lblManuf->clear();
  c.lblProduct->clear();
  c.lblVersion->clear();
  c.Enc1->clear();
  c.Enc1->setEnabled(false);
  c.OUT1ID->setEnabled(false);
  c.OUT1EN->setChecked(false);
  c.OUT1EN->setEnabled(false);
  // While a search runs (off the window's thread) the planner owns the
  // frequency controls and their frame: "Cancel search" stays usable, and
  // the search's end puts them in order.
  const bool searching = m_window.SearchRunning();
  if (!searching) {
    c.Out1Freq->clear();
    c.Out1Freq->setEnabled(false);
    c.FindFreq->setEnabled(false);
    c.SetFreq->setEnabled(false);
    c.Advanced->setEnabled(false);
    for (QLineEdit* box : {c.GPS, c.N31, c.N2_HS, c.N2_LS, c.N1_HS, c.NC1_LS, c.NC2_LS}) box->clear();
    c.Frame3->setEnabled(false);
  }

  // 3. Nothing more without a device.
  if (!link.Connected) return;
  const std::uint16_t version = link.Attributes.VersionNumber;

  // 4.-6. Identity.
  ReadIdentity();

  // 7. Enabled from the first read with a device on.
  c.Frame1->setEnabled(true);

  // 8. The drive-strength list, and the controls on.
  Refill(c.Enc1, kEnc1Entries);
  c.Enc1->setCurrentIndex(kEnc1SelectedAfterFill);
  DriveStrengthClick();
  for (QWidget* control : std::initializer_list<QWidget*>{c.Enc1, c.OUT1ID, c.OUT1EN})
    control->setEnabled(true);
  if (!searching) {
    c.FindFreq->setText(QObject::tr("Set frequency"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{c.Out1Freq, c.FindFreq, c.SetFreq, c.Advanced, c.Frame3}) {
      control->setEnabled(true);
    }
  }

  // 9.-10. Block 4 is selected and read once on firmware that has it; its
  // content is not used, and a failed read is ignored.
  link.Pause(kBeforeBlocksPause);
  if (HasBlock4Read(version)) {
    std::vector<std::uint8_t> block4;
    (void)link.ReadSelectedBlock(link::kBlockSelector4, block4);
  }

  // 11. The timecode lists and frame. Selecting a frame rate runs its
  // handler, which locks the frequency controls when TimecodeOn is checked.
  // On older firmware the frame is hidden, also after a switch from a
  // timecode device.
  if (HasTimecode(version)) {
    Refill(c.Framerate, kFramerateEntries);
    c.Framerate->setCurrentIndex(kFramerateSelectedAfterFill);
    c.Framerate->setEnabled(true);
    FramerateClick();
    Refill(c.TimezoneOffset, TimezoneOffsetEntries());
    c.TimezoneOffset->setCurrentIndex(kTimezoneSelectedAfterFill);
    c.TimezoneOffset->setEnabled(true);
    TimezoneOffsetClick();
    c.TimecodeFrame->show();
  } else {
    c.TimecodeFrame->hide();
  }

  // 12.-14. The settings block; a failed or short read leaves the fields
  // empty but enabled.
  link.Pause(kBeforeSettingsPause);
  std::vector<std::uint8_t> report;
  const bool read = link.ReadFeatureReport(report, kSettingsBlockLength) && ShowSettingsBlock(report);

  // A read that ends with timecode off lifts a lock left by an earlier
  // device or read; only the user's uncheck of TimecodeOn keeps it. (A block
  // that could not be read leaves TimecodeOn, and so the lock, as it was.)
  const bool timecodeOn = HasTimecode(version) && c.TimecodeOn->isChecked();
  if (!timecodeOn) SetFrequencyControlsLocked(false);
  // The caret goes to the end of the frequency read, once the lock is settled.
  if (read && !searching && c.Out1Freq->isEnabled()) {
    c.Out1Freq->setFocus();
    c.Out1Freq->setCursorPosition(static_cast<int>(c.Out1Freq->text().size()));
  }

  // 15.-16. The senders may act; the status display's messages on.
  flags.SettingsLoaded = true;
  for (const GpsMessageRate& message : kStatusGpsMessages) {
    SetGpsMessageRate(message.messageClass, message.messageId, message.rate);
  }
  // 17. The chart's bars back to their set-up geometry.
  m_window.Gps().OnSettingsRead();
}

bool SettingsPanel::ShowSettingsBlock(std::span<const std::uint8_t> report) {
  auto& c = m_window.Ui();
  const std::uint16_t version = m_window.Link().Attributes.VersionNumber;
  const auto block = DecodeSettingsBlock(report, version);
  if (!block) return false;

  // 13. Output, drive strength and the divider texts; each set control runs
  // its handler, which sends nothing while SettingsLoaded is clear.
  c.OUT1EN->setChecked(block->outputEnabled);
  OutputEnableClick();
  c.Enc1->setCurrentIndex(block->driveStrength);
  DriveStrengthClick();
  if (!m_window.SearchRunning()) {
    planner::ui::WritePllBoxes(c, planner::ToFieldTexts(block->pll));
    m_window.ShowDerivedFrequencies();
  }

  // 14. Timecode, on firmware that has it.
  if (!block->timecode) return true;
  const TimecodeBlock& timecode = *block->timecode;
  c.TimecodeOn->setChecked(timecode.on);
  TimecodeOnClick();
  if (timecode.on) {
    // The Advanced panel comes into view: the toggle widens the window.
    m_window.AdvancedHidden = true;
    m_window.AdvancedClick();
    SetFrequencyControlsLocked(true);
  }
  c.Framerate->setCurrentIndex(FramerateEntryFromBits(timecode.frameRateIndex));
  FramerateClick();
  if (const auto zone = TimezoneEntryFromByte(timecode.timeZone)) {
    c.TimezoneOffset->setCurrentIndex(*zone);
    TimezoneOffsetClick();
  }
  return true;
}

}  // namespace config::settings::ui
