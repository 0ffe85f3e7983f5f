// The "Timecode" frame: the command-15 bytes, the lock on the output frequency
// while timecode is on, and its release by a later read with timecode off.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

#include "settings_ui/settings_window.h"

namespace settings_ui_test {
namespace {

struct TimecodeCase {
  const char* name;
  bool on;
  const char* framerate;
  const char* timezone;
  std::uint8_t byte2;
  std::uint8_t byte3;
};
void PrintTo(const TimecodeCase& row, std::ostream* os) {
  *os << row.name;
}

const TimecodeCase kTimecodeCases[] = {
    {"On30FpsUtc", true, "30 FPS", "UTC", 0x82, 0x00},
    {"Off24FpsMinusFive", false, "24 FPS", "UTC -05:00", 0x00, 0x4C},
    {"PlusTwelveIs48", false, "25 FPS", "UTC +12:00", 0x01, 48},
    {"MinusElevenFortyFiveIs49", false, "25 FPS", "UTC -11:45", 0x01, 49},
    {"PlusFiveThirty", true, "24 FPS", "UTC +05:30", 0x80, 22},
};

class TimecodeBytes : public SettingsWindowTest, public testing::WithParamInterface<TimecodeCase> {};

TEST_P(TimecodeBytes, SentFromAllThreeControls) {
  const TimecodeCase& c = GetParam();
  const auto id = bus.Add(Device("TC"));
  Load();
  Widen();
  Mark();
  if (c.on) Click("TimecodeOn");
  Choose("Framerate", c.framerate);
  Choose("TimezoneOffset", c.timezone);

  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), c.on ? 3u : 2u);
  for (const auto& report : sent) EXPECT_EQ(report[1], 0x0F);
  ExpectReport(sent.back(), {0x00, 0x0F, c.byte2, c.byte3});
  EXPECT_EQ(bus.StoredSettings(id)[40], c.byte2);
  EXPECT_EQ(bus.StoredSettings(id)[41], c.byte3);
  ExpectFrequencyControlsEnabled(!c.on);
}

INSTANTIATE_TEST_SUITE_P(TimecodeSettings, TimecodeBytes, testing::ValuesIn(kTimecodeCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsWindowTest, EnablingTimecodeLocksTheFrequencyAndUncheckingKeepsTheLock) {
  bus.Add(Device("LOCK"));
  Load();
  Widen();
  Mark();
  Click("TimecodeOn");
  ExpectFrequencyControlsEnabled(false);
  Choose("Framerate", "30 FPS");  // another rate while on: sent, still locked
  ExpectFrequencyControlsEnabled(false);
  Click("TimecodeOn");  // off: sent, but the lock stays until the next read
  ExpectFrequencyControlsEnabled(false);
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 3u);
  ExpectReport(sent[0], {0x00, 0x0F, 0x80, 0x00});
  ExpectReport(sent[1], {0x00, 0x0F, 0x82, 0x00});
  ExpectReport(sent[2], {0x00, 0x0F, 0x02, 0x00});

  ReadDeviceSettings();  // the device now holds timecode off
  ExpectFrequencyControlsEnabled(true);
  EXPECT_FALSE(Find<QCheckBox>("TimecodeOn")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Framerate")->currentText(), "30 FPS");
}

sim::DeviceConfig TimecodeOnDevice(std::string serial) {
  sim::DeviceConfig device = Device(std::move(serial));
  device.settings[40] = 0x81;  // timecode on, 25 FPS
  return device;
}

TEST_F(SettingsWindowTest, ADeviceWithTimecodeOnOpensTheWindowWideAndLocked) {
  bus.Add(TimecodeOnDevice("TCON"));
  Load();
  EXPECT_EQ(window->width(), 630);
  EXPECT_FALSE(window->AdvancedHidden());
  EXPECT_EQ(Find<QPushButton>("Advanced")->text(), "Advanced  <<<");
  EXPECT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Framerate")->currentText(), "25 FPS");
  EXPECT_FALSE(Find<QGroupBox>("TimecodeFrame")->isHidden());
  ExpectFrequencyControlsEnabled(false);
  for (const char* name : {"Enc1", "OUT1EN", "OUT1ID", "Advanced", "Frame3"}) {
    EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
  }
}

// A read that ends with timecode off releases the lock another device left.
struct SwitchCase {
  const char* name;
  std::uint16_t firmware;
  bool timecodeFrameShown;
};
void PrintTo(const SwitchCase& row, std::ostream* os) {
  *os << row.name;
}

const SwitchCase kSwitchCases[] = {
    {"ToTimecodeOff", 280, true},
    {"ToFirmware279", 279, false},
    {"ToFirmware275", 275, false},
};

class SwitchFromTimecodeOn : public SettingsWindowTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchFromTimecodeOn, EnablesTheFrequencyControls) {
  const SwitchCase& c = GetParam();
  bus.Add(Device("PLAIN", c.firmware));
  bus.Add(TimecodeOnDevice("TCON"));
  Load();  // opens TCON, the last listed
  ASSERT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  ExpectFrequencyControlsEnabled(false);

  SwitchTo("PLAIN");
  ExpectFrequencyControlsEnabled(true);
  EXPECT_EQ(!Find<QGroupBox>("TimecodeFrame")->isHidden(), c.timecodeFrameShown);
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "97600");
  if (c.timecodeFrameShown) {
    EXPECT_FALSE(Find<QCheckBox>("TimecodeOn")->isChecked());
  }

  SwitchTo("TCON");  // and back: locked again
  ExpectFrequencyControlsEnabled(false);
  EXPECT_FALSE(Find<QGroupBox>("TimecodeFrame")->isHidden());
}

INSTANTIATE_TEST_SUITE_P(SerNo, SwitchFromTimecodeOn, testing::ValuesIn(kSwitchCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A block that cannot be read says nothing about timecode: the check box
// keeps its state, and the frame-rate selection of the readback runs its
// handler, which keeps the lock while the box is checked.
TEST_F(SettingsWindowTest, AFailedReadAfterTimecodeOnKeepsTheBoxAndTheLock) {
  const auto unreadable = bus.Add(Device("UNREAD"));
  bus.Add(TimecodeOnDevice("TCON"));
  Load();
  bus.RefuseNextRequests(unreadable, 3);  // ReadBlock, block 4 and the settings block
  SwitchTo("UNREAD");
  EXPECT_TRUE(Flags().SettingsLoaded);
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "");
  EXPECT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  ExpectFrequencyControlsEnabled(false);

  ReadDeviceSettings();  // read again: timecode off on this device
  EXPECT_FALSE(Find<QCheckBox>("TimecodeOn")->isChecked());
  ExpectFrequencyControlsEnabled(true);
}

TEST_F(SettingsWindowTest, TheDeviceKeepsItsTimecodeSettingsAcrossASwitch) {
  bus.Add(Device("KEEP"));
  bus.Add(Device("OTHER"));
  Load();
  SwitchTo("KEEP");
  Widen();
  Click("TimecodeOn");
  Choose("Framerate", "30 FPS");
  Choose("TimezoneOffset", "UTC +05:30");
  Click("Advanced");  // narrow again
  SwitchTo("OTHER");
  EXPECT_FALSE(Find<QCheckBox>("TimecodeOn")->isChecked());
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->currentText(), "UTC");
  SwitchTo("KEEP");
  EXPECT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Framerate")->currentText(), "30 FPS");
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->currentText(), "UTC +05:30");
  EXPECT_EQ(window->width(), 630);
  ExpectFrequencyControlsEnabled(false);
}

}  // namespace
}  // namespace settings_ui_test
