// The window filled from the simulated device: request order and pauses, the
// firmware gates, what the controls show, and that nothing is echoed back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>

#include "config/planner/search_runner.h"
#include "settings_ui/settings_window.h"

namespace settings_ui_test {
namespace {

using sim::RequestKind;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The requests of the readback, from the open of the device on, with their
// time after that open.
struct Step {
  RequestKind kind;
  int atMs;
  // For a sent report this is the command. For a returned one it is 0x01 in the settings block,
  // output on, or 0x04 in block 4. Empty for the string requests, which skips the check.
  std::optional<std::uint8_t> byte1;  // byte 1 of the report sent or returned
};

// One firmware version with the requests it should cause and the timecode controls it should show.
// Zero entries mean that the lists stay unfilled.
struct GateCase {
  const char* name;
  std::uint16_t firmware;
  const char* version;
  std::vector<Step> steps;
  int framerateEntries;
  int timezoneEntries;
  bool timecodeFrameShown;
};
// Makes GoogleTest print a failing row by its name instead of its bytes. It is found through the
// row's type, so it must stay in that type's namespace.
void PrintTo(const GateCase& row, std::ostream* os) {
  *os << row.name;
}

// From 276 on, the block 4 exchange comes before the settings read: the strings end at 15 ms,
// ReadBlock follows at 17, its answer at 19 and the settings block at 24. At 275 the exchange is
// absent and the settings read lands at 22. The three messages add no time. The timecode lists are
// filled at 280, with 3 rates and 96 zones: 47 behind UTC, UTC itself and 48 ahead.
const GateCase kGateCases[] = {
    {"Firmware275",
     275,
     " 1.13",
     {{RequestKind::ManufacturerString, 5, {}},
      {RequestKind::ProductString, 10, {}},
      {RequestKind::SerialNumberString, 15, {}},
      {RequestKind::GetFeature, 22, 0x01},  // 5 + 5 + 5 + 2 + 5 ms: the settings block, output on
      {RequestKind::SendFeature, 22, 0x08},
      {RequestKind::SendFeature, 22, 0x08},
      {RequestKind::SendFeature, 22, 0x08}},
     0,
     0,
     false},
    {"Firmware276",
     276,
     " 1.14",
     {{RequestKind::ManufacturerString, 5, {}},
      {RequestKind::ProductString, 10, {}},
      {RequestKind::SerialNumberString, 15, {}},
      {RequestKind::SendFeature, 17, 0x0A},  // ReadBlock 4
      {RequestKind::GetFeature, 19, 0x04},   // block 4
      {RequestKind::GetFeature, 24, 0x01},   // the plain read: the settings block again
      {RequestKind::SendFeature, 24, 0x08},
      {RequestKind::SendFeature, 24, 0x08},
      {RequestKind::SendFeature, 24, 0x08}},
     0,
     0,
     false},
    {"Firmware280",
     280,
     " 1.18",
     {{RequestKind::ManufacturerString, 5, {}},
      {RequestKind::ProductString, 10, {}},
      {RequestKind::SerialNumberString, 15, {}},
      {RequestKind::SendFeature, 17, 0x0A},
      {RequestKind::GetFeature, 19, 0x04},
      {RequestKind::GetFeature, 24, 0x01},
      {RequestKind::SendFeature, 24, 0x08},
      {RequestKind::SendFeature, 24, 0x08},
      {RequestKind::SendFeature, 24, 0x08}},
     3,
     96,
     true},
};

// SettingsWindowTest is already a complete fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second testing::Test base.
class FirmwareGates : public SettingsWindowTest, public testing::WithParamInterface<GateCase> {};

TEST_P(FirmwareGates, RequestsPausesAndTimecodeControls) {
  const GateCase& c = GetParam();
  bus.Add(Device("GATE", c.firmware));
  Load();

  const auto& all = bus.Log().All();
  // The link's own open is the last one; the scan and search precede it.
  std::size_t open = all.size();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind == RequestKind::Open) open = i;
  }
  // open still equals all.size() if no Open was logged, and all[open] would then read past the
  // end.
  ASSERT_LT(open, all.size()) << bus.Log().ToString();
  const microseconds opened = all[open].time;
  std::vector<sim::Request> after(all.begin() + static_cast<std::ptrdiff_t>(open) + 1, all.end());

  ASSERT_EQ(after.size(), c.steps.size()) << bus.Log().ToString();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "request " << i << ": " << sim::ToString(after[i]));
    EXPECT_EQ(after[i].kind, c.steps[i].kind);
    EXPECT_TRUE(after[i].ok);
    // Compared without tolerance, so a pause that is one millisecond longer or shorter fails the
    // case.
    EXPECT_EQ(after[i].time - opened, milliseconds(c.steps[i].atMs));
    if (c.steps[i].byte1) {
      ASSERT_GE(after[i].bytes.size(), 2u);
      EXPECT_EQ(after[i].bytes[1], *c.steps[i].byte1);
    }
  }
  // Entry 3 is the first request after the three strings. From 276 on it is ReadBlock with block
  // number 4, while at 275 that place holds the settings read.
  if (c.firmware > 275) ExpectReport(after[3].bytes, {0x00, 0x0A, 0x04});

  EXPECT_EQ(Find<QLabel>("lblVersion")->text(), c.version);
  EXPECT_EQ(Find<QComboBox>("Framerate")->count(), c.framerateEntries);
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->count(), c.timezoneEntries);
  EXPECT_EQ(!Find<QGroupBox>("TimecodeFrame")->isHidden(), c.timecodeFrameShown);
  EXPECT_TRUE(Flags().SettingsLoaded);
}

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ReadDeviceSettings, FirmwareGates, testing::ValuesIn(kGateCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Each message is checked as the report sent and as the rate the simulated device took from it.
// Bytes 6 and 7 of the report form the key in MessageRates and byte 8 is the rate, so 0x01, 0x30,
// 20 becomes rate 20 under {0x01, 0x30}.
TEST_F(SettingsWindowTest, StartUpSwitchesTheThreeReceiverMessagesOn) {
  const auto id = bus.Add(Device("MSG"));
  Load();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 4u);  // ReadBlock 4, then the messages
  ExpectReport(sent[1], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 20});
  ExpectReport(sent[2], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 20});
  ExpectReport(sent[3], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 10});
  const auto& rates = bus.Model(id).MessageRates();
  EXPECT_EQ(rates.at({0x01, 0x30}), 20);
  EXPECT_EQ(rates.at({0x01, 0x22}), 20);
  EXPECT_EQ(rates.at({0x01, 0x07}), 10);
}

TEST_F(SettingsWindowTest, TheTenMegahertzDeviceIsShownInTheWindow) {
  bus.Add(Device("TEN"));
  Load();
  EXPECT_EQ(Find<QLabel>("lblManuf")->text(), " Quorvel Labs");
  EXPECT_EQ(Find<QLabel>("lblProduct")->text(), " Quorvel GPS Clock");
  EXPECT_TRUE(Find<QGroupBox>("Frame1")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("OUT1EN")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "8mA");
  EXPECT_EQ(Find<QComboBox>("Enc1")->count(), 4);
  const std::pair<const char*, const char*> boxes[] = {
      {"GPS", "97600"}, {"N31", "1"},      {"N2_HS", "10"},   {"N2_LS", "6250"},
      {"N1_HS", "5"},   {"NC1_LS", "122"}, {"NC2_LS", "122"}, {"BW", "9"},
  };
  for (const auto& [name, text] : boxes) EXPECT_EQ(Find<QLineEdit>(name)->text(), text) << name;
  EXPECT_EQ(Find<QPushButton>("FindFreq")->text(), "Set frequency");
  EXPECT_EQ(Find<QComboBox>("Framerate")->currentText(), "24 FPS");    // byte 40 = 0
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->currentText(), "UTC");  // byte 41 = 0
  EXPECT_FALSE(Find<QCheckBox>("TimecodeOn")->isChecked());
  ExpectFrequencyControlsEnabled(true);
  EXPECT_EQ(window->width(), 318);
  // The output frequency of these dividers, from the planner's refresh.
  EXPECT_EQ(Find<QLineEdit>("Out1Freq")->text(), "10000000");
}

// Identity strings are one byte per character: Latin-1 text.
TEST_F(SettingsWindowTest, IdentityStringsAreLatin1) {
  // Accented letters are needed here, since plain ASCII reads the same as Latin-1 and as UTF-8 and
  // would not show a wrong decoding.
  sim::DeviceConfig device = Device("LAT");
  device.manufacturer = "Z\xC3\xBCrich Ger\xC3\xA4te";  // UTF-8 in the simulator's configuration
  device.product = "Horloge \xC3\xA0 GPS";
  bus.Add(device);
  Load();
  EXPECT_EQ(Find<QLabel>("lblManuf")->text(), QString::fromUtf8(" Z\xC3\xBCrich Ger\xC3\xA4te"));
  EXPECT_EQ(Find<QLabel>("lblProduct")->text(), QString::fromUtf8(" Horloge \xC3\xA0 GPS"));
}

struct BlockCase {
  const char* name;
  std::function<void(sim::DeviceConfig&)> store;
  const char* control;
  const char* shown;  // the list entry or the box text
};
void PrintTo(const BlockCase& row, std::ostream* os) {
  *os << row.name;
}

// Stored bytes are not list positions: zone byte 0 is UTC, yet the zone list starts at UTC -11:45.
// Byte 96 matches no zone, so that first entry is what remains showing.
const BlockCase kBlockCases[] = {
    {"DriveStrength7Is32mA", [](sim::DeviceConfig& d) { d.settings[2] = 7; }, "Enc1", "32mA"},
    {"DriveStrength2Is24mA", [](sim::DeviceConfig& d) { d.settings[2] = 2; }, "Enc1", "24mA"},
    {"N31FieldZeroIsOne", [](sim::DeviceConfig& d) { d.settings[6] = d.settings[7] = d.settings[8] = 0; },
     "N31", "1"},
    {"N2HsByteZeroIsFour", [](sim::DeviceConfig& d) { d.settings[9] = 0; }, "N2_HS", "4"},
    {"FrameRate1", [](sim::DeviceConfig& d) { d.settings[40] = 0x01; }, "Framerate", "25 FPS"},
    {"FrameRate2", [](sim::DeviceConfig& d) { d.settings[40] = 0x02; }, "Framerate", "30 FPS"},
    {"FrameRate3HasNoEntryAndShowsTheLast", [](sim::DeviceConfig& d) { d.settings[40] = 0x03; }, "Framerate",
     "30 FPS"},
    {"ZoneByte0IsUtc", [](sim::DeviceConfig& d) { d.settings[41] = 0; }, "TimezoneOffset", "UTC"},
    {"ZoneByte48", [](sim::DeviceConfig& d) { d.settings[41] = 48; }, "TimezoneOffset", "UTC +12:00"},
    {"ZoneByte49", [](sim::DeviceConfig& d) { d.settings[41] = 49; }, "TimezoneOffset", "UTC -11:45"},
    {"ZoneByte95", [](sim::DeviceConfig& d) { d.settings[41] = 95; }, "TimezoneOffset", "UTC -00:15"},
    {"ZoneByte96KeepsTheFirstEntry", [](sim::DeviceConfig& d) { d.settings[41] = 96; }, "TimezoneOffset",
     "UTC -11:45"},
};

class SettingsBlockShown : public SettingsWindowTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(SettingsBlockShown, InItsControl) {
  sim::DeviceConfig device = Device("BLOCK");
  GetParam().store(device);
  bus.Add(device);
  Load();
  // The control's type decides how its text is read. A row must name a combo box or a line edit,
  // as any other widget would make the second cast null.
  QWidget* control = Find<QWidget>(GetParam().control);
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    EXPECT_EQ(list->currentText(), GetParam().shown);
  } else {
    EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), GetParam().shown);
  }
}

INSTANTIATE_TEST_SUITE_P(ReadDeviceSettings, SettingsBlockShown, testing::ValuesIn(kBlockCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Setting a Qt control from code can fire the same change signal as a user's edit, which could
// write the value back to the device. The values here differ from the 10 MHz device's output on, 8
// mA, timecode off, 24 FPS and UTC.
TEST_F(SettingsWindowTest, FillingTheWindowFromTheDeviceSendsNoCommandBack) {
  sim::DeviceConfig device = Device("QUIET");
  device.settings[1] = 0x00;   // output off
  device.settings[2] = 3;      // 32 mA
  device.settings[40] = 0x82;  // timecode on, 30 FPS
  device.settings[41] = 20;    // UTC +05:00
  const auto id = bus.Add(device);
  Load();
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "32mA");
  EXPECT_FALSE(Find<QCheckBox>("OUT1EN")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Framerate")->currentText(), "30 FPS");
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->currentText(), "UTC +05:00");

  const auto sent = Sent();
  // ReadBlock and the three receiver messages make four. A setting echoed back would raise the
  // count, and the loop below also requires command 0x08 in the last three.
  ASSERT_EQ(sent.size(), 4u) << bus.Log().ToString();
  ExpectReport(sent[0], {0x00, 0x0A, 0x04});
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i][1], 0x08) << "report " << i;
  EXPECT_EQ(bus.StoredSettings(id), device.settings);

  // A later read of the same device echoes nothing either.
  Mark();
  // The controls already hold the device's values, so this covers a refill as opposed to the first
  // fill. Mark keeps the start-up reports out of the count.
  ReadDeviceSettings();
  const auto again = SentSinceMark();
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[0][1], 0x0A);
}

TEST_F(SettingsWindowTest, WithoutADeviceTheFieldsAreEmptyDisabledAndNothingIsSent) {
  Load();
  EXPECT_TRUE(bus.Log().All().empty());
  EXPECT_FALSE(Flags().SettingsLoaded);
  for (const char* name :
       {"Enc1", "OUT1EN", "OUT1ID", "Out1Freq", "FindFreq", "SetFreq", "Advanced", "Frame3"}) {
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  }
  EXPECT_EQ(Find<QLabel>("lblVersion")->text(), "");
  // The drive list is filled only when a device is present. After a failed read of a connected
  // device it does have entries.
  EXPECT_EQ(Find<QComboBox>("Enc1")->count(), 0);
  EXPECT_TRUE(Find<QGroupBox>("TimecodeFrame")->isHidden());
}

// A block that cannot be read still ends the readback with SettingsLoaded set,
// the fields empty but enabled, and the receiver messages switched on.
struct FailedReadCase {
  const char* name;
  std::uint16_t firmware;
  std::size_t reportLength;
  std::size_t refusedRequests;  // the first feature requests fail
};
void PrintTo(const FailedReadCase& row, std::ostream* os) {
  *os << row.name;
}

// The rows fail at different points: one read is refused, the other returns one byte less than the
// 42 a block needs.
const FailedReadCase kFailedReads[] = {
    {"RefusedRead", 275, 65, 1},  // no ReadBlock at 275: the first feature request is the settings read
    {"ReportOf41Bytes", 280, 41, 0},
};

class FailedSettingsRead : public SettingsWindowTest, public testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedSettingsRead, LeavesTheFieldsEmptyButEnabled) {
  const FailedReadCase& c = GetParam();
  sim::DeviceConfig device = Device("FAIL", c.firmware);
  device.featureReportLength = c.reportLength;
  const auto id = bus.Add(device);
  // Set before Load so that the readback's first feature request meets the refusal. A count of 0
  // refuses nothing and leaves the short report as the cause.
  bus.RefuseNextRequests(id, c.refusedRequests);
  Load();

  EXPECT_TRUE(Flags().SettingsLoaded);
  for (const char* name : {"GPS", "N31", "N2_HS", "N2_LS", "N1_HS", "NC1_LS", "NC2_LS", "Out1Freq"}) {
    EXPECT_EQ(Find<QLineEdit>(name)->text(), "") << name;
  }
  EXPECT_FALSE(Find<QCheckBox>("OUT1EN")->isChecked());
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "8mA");
  for (const char* name :
       {"Enc1", "OUT1EN", "OUT1ID", "Out1Freq", "FindFreq", "SetFreq", "Advanced", "Frame3"}) {
    EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
  }
  const auto sent = Sent();
  // Counted from the end because the reports ahead of the messages differ: none at 275, ReadBlock
  // at 280.
  ASSERT_GE(sent.size(), 3u);
  ExpectReport(sent[sent.size() - 3], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 20}, c.reportLength);
  ExpectReport(sent[sent.size() - 2], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 20}, c.reportLength);
  ExpectReport(sent[sent.size() - 1], {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 10}, c.reportLength);
}

INSTANTIATE_TEST_SUITE_P(ReadDeviceSettings, FailedSettingsRead, testing::ValuesIn(kFailedReads),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsWindowTest, AReportOf42BytesHoldsTheWholeBlock) {
  sim::DeviceConfig device = Device("SHORT");
  // The zone byte at offset 41 is the last one decoded, so 42 bytes are just enough. Storing 48
  // there shows that this byte arrives.
  device.featureReportLength = 42;
  device.settings[41] = 48;
  bus.Add(device);
  Load();
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "97600");
  EXPECT_EQ(Find<QComboBox>("TimezoneOffset")->currentText(), "UTC +12:00");
  EXPECT_EQ(Sent().back().size(), 42u);
}

// A read after the link was lost empties and disables the device fields.
TEST_F(SettingsWindowTest, AReadWithoutADeviceEmptiesTheFieldsButBw) {
  const auto id = bus.Add(Device("GONE"));
  Load();
  ASSERT_TRUE(Flags().SettingsLoaded);
  bus.Unplug(id);
  Poll();  // the poller drops the link and reads again
  EXPECT_FALSE(session.Connected());
  EXPECT_FALSE(Flags().SettingsLoaded);
  EXPECT_FALSE(Find<QWidget>("Frame3")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("Enc1")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("Enc1")->count(), 0);
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "");
  EXPECT_EQ(Find<QLabel>("lblManuf")->text(), "");
  // BW keeps the value from the earlier read, whereas GPS is emptied.
  EXPECT_EQ(Find<QLineEdit>("BW")->text(), "9");
}

// The simulator's strings always read; this bus lets the manufacturer string fail.
class NoManufacturerDevice final : public hid::Device {
 public:
  explicit NoManufacturerDevice(std::unique_ptr<hid::Device> inner) : m_inner(std::move(inner)) {}
  hid::Transfer SendFeatureReport(std::span<const std::uint8_t> report) override {
    return m_inner->SendFeatureReport(report);
  }
  hid::Transfer GetFeatureReport(std::span<std::uint8_t> buffer) override {
    return m_inner->GetFeatureReport(buffer);
  }
  hid::Transfer ReadInputReports(std::span<std::uint8_t> buffer) override {
    return m_inner->ReadInputReports(buffer);
  }
  std::optional<std::string> ManufacturerString() override { return std::nullopt; }
  std::optional<std::string> ProductString() override { return m_inner->ProductString(); }
  std::optional<std::string> SerialNumberString() override { return m_inner->SerialNumberString(); }
  hid::ReportLengths Lengths() const override { return m_inner->Lengths(); }

 private:
  std::unique_ptr<hid::Device> m_inner;
};

// Holds the wrapped bus by reference, so that bus must outlive this one.
class NoManufacturerBus final : public hid::Bus {
 public:
  explicit NoManufacturerBus(hid::Bus& inner) : m_inner(inner) {}
  std::vector<hid::DeviceInfo> Enumerate() override { return m_inner.Enumerate(); }
  hid::OpenResult Open(const std::string& path) override {
    hid::OpenResult result = m_inner.Open(path);
    // A failed open has no device to wrap, and its result goes back unchanged. Wrapping it would
    // hand out a device with a null inner pointer and make the open look successful.
    if (result.device) result.device = std::make_unique<NoManufacturerDevice>(std::move(result.device));
    return result;
  }

 private:
  hid::Bus& m_inner;
};

TEST_F(SettingsWindowTest, TheVersionIsShownWhenTheManufacturerStringCannotBeRead) {
  bus.Add(Device("NOMAN"));
  NoManufacturerBus failing(bus);
  core::session::DeviceSession failingSession(failing, clock);
  // Replaces the fixture's window with one on the failing session, sharing the prompter and clock.
  // The new window is built before the old one is destroyed.
  window = std::make_unique<config::window::frmMain>(
      config::window::frmMain::Services{failingSession, prompter, clock});
  window->Load();
  EXPECT_EQ(Find<QLabel>("lblManuf")->text(), "");
  EXPECT_EQ(Find<QLabel>("lblVersion")->text(), " 1.18");
  EXPECT_EQ(Find<QLabel>("lblProduct")->text(), " Quorvel GPS Clock");
  EXPECT_TRUE(failingSession.Flags().SettingsLoaded);
  // window is a fixture member and would outlive failingSession and failing, which are destroyed
  // when this body ends.
  window.reset();  // before the session and the bus it wraps
}

// A search runs off the window's thread and owns the frequency controls
// until it ends: a settings read meanwhile (a switch, the poller's reopen)
// leaves "Cancel search" and the search's boxes alone.
TEST_F(SettingsWindowTest, AReadDuringASearchLeavesTheSearchItsControls) {
  bus.Add(Device("SEARCH"));
  Load();
  auto* runner = window->findChild<config::planner::SearchRunner*>("SearchRunner");
  ASSERT_NE(runner, nullptr);
  // Must come before the click: it holds the search at its first report, so the read below falls
  // inside the search however fast the machine is.
  runner->HoldAtFirstReport();
  auto* output = Find<QLineEdit>("Out1Freq");
  // Selecting first lets the typed digits replace the frequency already in the box.
  output->selectAll();
  QTest::keyClicks(output, "12345678");
  Click("FindFreq");
  ASSERT_TRUE(SearchRunning());

  ReadDeviceSettings();
  EXPECT_TRUE(Flags().SettingsLoaded);
  EXPECT_EQ(output->text(), "12345678");
  EXPECT_EQ(Find<QPushButton>("FindFreq")->text(), "Cancel search");
  EXPECT_TRUE(Find<QPushButton>("FindFreq")->isEnabled());
  EXPECT_TRUE(Find<QGroupBox>("Frame3")->isEnabled());
  // GPS and BW belong to the search for now. Had the read filled them, they would show the
  // device's 97600 and 9.
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("BW")->text(), "15");
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "8mA");  // the rest is read as usual

  Click("FindFreq");  // cancel: the device's settings come back
  // The search ends on another thread, so cancelling takes a moment. qWait keeps events flowing
  // meanwhile, and the loop gives up after 500 waits of 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && SearchRunning(); ++i) QTest::qWait(10);
  ASSERT_FALSE(SearchRunning());
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "97600");
  // The typed 12345678 is dropped for the frequency that the device's own dividers give.
  EXPECT_EQ(output->text(), "10000000");
  EXPECT_EQ(Find<QPushButton>("FindFreq")->text(), "Set frequency");
}

}  // namespace
}  // namespace settings_ui_test
