// "Enable output", "Blink LED", the drive strength and the register write,
// clicked as a user clicks them, against what the simulated device received.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <functional>
#include <ostream>

#include "settings_ui/settings_window.h"

namespace settings_ui_test {
namespace {

// Opens a window on one simulated device and sets the mark after start-up, so a test sees just the
// reports its own actions cause.
class OutputCommands : public SettingsWindowTest {
 protected:
  void SetUp() override {
    // The device has to be on the bus before Load, which finds and opens it. Mark comes last
    // because loading sends reports of its own, the block request and the three receiver messages.
    m_device = bus.Add(Device("OUT"));
    Load();
    Widen();
    Mark();
  }
  sim::SimBus::DeviceId m_device = 0;
};

// Byte 2 carries the wanted state, so the window has to remember what it sent last; the clicks
// alternate between 1 and 0, starting with 1.
TEST_F(OutputCommands, BlinkLedAlternatesOnOffOn) {
  Click("OUT1ID");
  EXPECT_TRUE(bus.LedBlinking(m_device));
  Click("OUT1ID");
  EXPECT_FALSE(bus.LedBlinking(m_device));
  Click("OUT1ID");
  EXPECT_TRUE(bus.LedBlinking(m_device));
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 3u);
  ExpectReport(sent[0], {0x00, 0x02, 0x01});
  ExpectReport(sent[1], {0x00, 0x02, 0x00});
  ExpectReport(sent[2], {0x00, 0x02, 0x01});
}

// The read resets the remembered blink state. Without that the second click would send 0x00, as in
// the test above.
TEST_F(OutputCommands, ASettingsReadBetweenTwoBlinksAsksForBlinkingAgain) {
  Click("OUT1ID");
  ReadDeviceSettings();
  Mark();
  Click("OUT1ID");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  ExpectReport(sent[0], {0x00, 0x02, 0x01});
}

// On is sent as 3, yet the stored byte is compared in bit 0 alone, so its other bits are left open
// here.
TEST_F(OutputCommands, EnableOutputSendsThreeForOnAndZeroForOff) {
  auto* output = Find<QCheckBox>("OUT1EN");
  ASSERT_TRUE(output->isChecked());  // the device's output is on
  Click("OUT1EN");
  EXPECT_FALSE(output->isChecked());
  EXPECT_EQ(bus.StoredSettings(m_device)[1] & 0x01, 0);
  Click("OUT1EN");
  EXPECT_EQ(bus.StoredSettings(m_device)[1] & 0x01, 1);
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 2u);
  ExpectReport(sent[0], {0x00, 0x01, 0x00});
  ExpectReport(sent[1], {0x00, 0x01, 0x03});
}

// The report carries the position in the list, not the current: 8mA, 16mA, 24mA makes 24mA index
// 2. The device stores that index in settings byte 2.
TEST_F(OutputCommands, Choosing24mASendsIndexTwo) {
  Choose("Enc1", "24mA");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  ExpectReport(sent[0], {0x00, 0x03, 0x02});
  EXPECT_EQ(bus.StoredSettings(m_device)[2], 2);
}

// The four entries start with different digits, so one key is enough to pick 32mA, index 3, and it
// must lead to exactly one report.
TEST_F(OutputCommands, TypingTheFirstCharacterOfAnEntryChoosesIt) {
  QTest::keyClicks(Find<QComboBox>("Enc1"), "3");
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "32mA");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  ExpectReport(sent[0], {0x00, 0x03, 0x03});
}

TEST_F(OutputCommands, ADriveStrengthChosenWhileTheListIsRebuiltSendsNothing) {
  Flags().DeviceListReady = false;  // as while a scan runs
  Choose("Enc1", "16mA");
  EXPECT_TRUE(SentSinceMark().empty());
  // Still index 0, the 8mA the device started with; a report would have stored 1.
  EXPECT_EQ(bus.StoredSettings(m_device)[2], 0);
}

// REG and DATA read a decimal number (the user's decimal separator, rounded
// half to even) or one written with &H.
struct RegisterCase {
  const char* name;
  const char* reg;
  const char* data;
  QLocale::Language locale;
  std::uint8_t byte2;
  std::uint8_t byte3;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const RegisterCase& row, std::ostream* os) {
  *os << row.name;
}

// The two halves pin the rounding down: 2.5 becomes 2 where rounding up would give 3, and 3,5
// under the German locale becomes 4 where cutting off would give 3. The &H prefix and its digits
// are accepted in either case.
const RegisterCase kRegisterCases[] = {
    {"DecimalAndHex", "16", "&HFF", QLocale::C, 0x10, 0xFF},
    {"LowerCaseHexAndZero", "&h1f", "0", QLocale::C, 0x1F, 0x00},
    {"BlanksAroundAndAHalfToEven", " 7 ", "2.5", QLocale::C, 0x07, 0x02},
    {"CommaLocale", "3,5", "255", QLocale::German, 0x04, 0xFF},
};

class RegisterWrite : public OutputCommands, public testing::WithParamInterface<RegisterCase> {
 protected:
  // The default locale belongs to the whole process, so a German row would otherwise change how
  // later tests read numbers.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(RegisterWrite, SendsRegisterAndValue) {
  const RegisterCase& c = GetParam();
  // Set after the window has loaded, so the German row passes only if the separator is looked up
  // later than Load.
  QLocale::setDefault(QLocale(c.locale));
  QTest::keyClicks(Find<QLineEdit>("REG"), c.reg);
  QTest::keyClicks(Find<QLineEdit>("DATA"), c.data);
  Click("WriteRegister");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  ExpectReport(sent[0], {0x00, 0x05, c.byte2, c.byte3});
  EXPECT_EQ(bus.Model(m_device).Registers().at(c.byte2), c.byte3);
}

INSTANTIATE_TEST_SUITE_P(WriteRegister, RegisterWrite, testing::ValuesIn(kRegisterCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct RejectedCase {
  const char* name;
  const char* reg;
  const char* data;
  // At least one of the two is set in each row, which the focus check in the test relies on.
  bool regMarked;
  bool dataMarked;
};
void PrintTo(const RejectedCase& row, std::ostream* os) {
  *os << row.name;
}

// The range is 0 to 255, so 256 and &H100 are the first values beyond it. BothWrong shows that
// DATA is still checked after REG has failed.
const RejectedCase kRejectedCases[] = {
    {"EmptyRegister", "", "1", true, false},    {"LettersInData", "16", "abc", false, true},
    {"Negative", "-1", "1", true, false},       {"Above255", "16", "256", false, true},
    {"HexAbove255", "&H100", "1", true, false}, {"HexWithoutDigits", "16", "&H", false, true},
    {"BadHexDigit", "&HG1", "1", true, false},  {"BothWrong", "x", "1000", true, true},
};

class RejectedRegisterText : public OutputCommands, public testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedRegisterText, SendsNothingAndMarksTheBox) {
  const RejectedCase& c = GetParam();
  window->activateWindow();  // so that the focus can be seen
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* reg = Find<QLineEdit>("REG");
  auto* data = Find<QLineEdit>("DATA");
  QTest::keyClicks(reg, c.reg);
  QTest::keyClicks(data, c.data);
  Click("WriteRegister");

  EXPECT_TRUE(SentSinceMark().empty());
  EXPECT_EQ(reg->property("invalid").toBool(), c.regMarked);
  EXPECT_EQ(data->property("invalid").toBool(), c.dataMarked);
  for (QLineEdit* box : {reg, data}) {
    if (!box->property("invalid").toBool()) continue;
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->selectedText(), box->text());  // selected, so typing replaces it
    EXPECT_FALSE(box->styleSheet().isEmpty());
    EXPECT_FALSE(box->toolTip().isEmpty());
  }
  EXPECT_TRUE((c.regMarked ? reg : data)->hasFocus());  // the first box in error

  // Retyping the marked boxes clears their marks; the write then goes out.
  for (QLineEdit* box : {reg, data}) {
    if (!box->property("invalid").toBool()) continue;
    box->selectAll();
    // 1 is valid in either box and an unmarked box already holds a valid number, so the second
    // write has nothing left to refuse.
    QTest::keyClicks(box, "1");
    EXPECT_FALSE(box->property("invalid").toBool());
    EXPECT_TRUE(box->styleSheet().isEmpty());
  }
  Click("WriteRegister");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  // Register and value differ from row to row, so just the command byte is compared.
  EXPECT_EQ(sent[0][1], 0x05);
}

INSTANTIATE_TEST_SUITE_P(WriteRegister, RejectedRegisterText, testing::ValuesIn(kRejectedCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OutputCommands, AValidWriteClearsAMarkLeftOnTheOtherBox) {
  auto* reg = Find<QLineEdit>("REG");
  auto* data = Find<QLineEdit>("DATA");
  QTest::keyClicks(reg, "300");
  QTest::keyClicks(data, "1");
  Click("WriteRegister");
  ASSERT_TRUE(reg->property("invalid").toBool());
  // QLineEdit::setText emits textChanged but not textEdited, so clearing the mark on textEdited
  // would not be enough here.
  reg->setText("30");  // set from code: the change clears the mark as typing does
  EXPECT_FALSE(reg->property("invalid").toBool());
  Click("WriteRegister");
  const auto sent = SentSinceMark();
  ASSERT_EQ(sent.size(), 1u);
  ExpectReport(sent[0], {0x00, 0x05, 30, 0x01});
}

// Before the settings are read (SettingsLoaded clear, as during a read), no
// sender sends and the device keeps its state.
struct HeldOffCase {
  const char* name;
  // Takes the fixture as an argument because the rows are built before a fixture exists. The
  // lambdas are not members of it, so they can use only its public helpers.
  std::function<void(OutputCommands&)> act;
};
void PrintTo(const HeldOffCase& row, std::ostream* os) {
  *os << row.name;
}

class HeldOff : public OutputCommands, public testing::WithParamInterface<HeldOffCase> {};

TEST_P(HeldOff, UntilTheSettingsAreLoaded) {
  const auto before = bus.StoredSettings(m_device);
  // The load in SetUp has set this flag; it is cleared by hand to get the state of a read under
  // way.
  Flags().SettingsLoaded = false;
  GetParam().act(*this);
  EXPECT_TRUE(SentSinceMark().empty()) << bus.Log().ToString();
  EXPECT_EQ(bus.StoredSettings(m_device), before);
  EXPECT_FALSE(bus.LedBlinking(m_device));
}

// The list rows pick entries other than the ones shown, such as 16mA over 8mA, so that the choice
// is a real change. The register row types valid numbers, so it is the flag and not a rejected
// text that stops the write.
INSTANTIATE_TEST_SUITE_P(
    Senders, HeldOff,
    testing::Values(
        HeldOffCase{"EnableOutput", [](OutputCommands& fixture) { fixture.Click("OUT1EN"); }},
        HeldOffCase{"BlinkLed", [](OutputCommands& fixture) { fixture.Click("OUT1ID"); }},
        HeldOffCase{"DriveStrength", [](OutputCommands& fixture) { fixture.Choose("Enc1", "16mA"); }},
        HeldOffCase{"RegisterWrite",
                    [](OutputCommands& fixture) {
                      QTest::keyClicks(fixture.Find<QLineEdit>("REG"), "1");
                      QTest::keyClicks(fixture.Find<QLineEdit>("DATA"), "2");
                      fixture.Click("WriteRegister");
                    }},
        HeldOffCase{"TimecodeOn", [](OutputCommands& fixture) { fixture.Click("TimecodeOn"); }},
        HeldOffCase{"Framerate", [](OutputCommands& fixture) { fixture.Choose("Framerate", "30 FPS"); }},
        HeldOffCase{"TimezoneOffset",
                    [](OutputCommands& fixture) { fixture.Choose("TimezoneOffset", "UTC +01:00"); }}),
    [](const auto& row) { return std::string(row.param.name); });

// Without a device only the register write stays enabled; it sends nothing
// and leaves the boxes unmarked.
TEST_F(SettingsWindowTest, TheRegisterWriteSendsNothingWithoutADevice) {
  // The bus holds no device, so the whole log can be checked below without setting a mark.
  Load();
  QTest::keyClicks(Find<QLineEdit>("REG"), "16");
  QTest::keyClicks(Find<QLineEdit>("DATA"), "&HFF");
  ASSERT_TRUE(Find<QPushButton>("WriteRegister")->isEnabled());
  Click("WriteRegister");
  EXPECT_TRUE(bus.Log().All().empty());
  EXPECT_FALSE(Find<QLineEdit>("REG")->property("invalid").toBool());
}

// What the device holds after a command is what the window shows when it
// reads that device again.
TEST_F(SettingsWindowTest, TheDeviceKeepsWhatWasChosenAcrossASwitch) {
  const auto chosen = bus.Add(Device("CHOSEN"));
  bus.Add(Device("OTHER"));
  Load();  // opens OTHER, the last listed
  SwitchTo("CHOSEN");
  Widen();
  Choose("Enc1", "32mA");
  Click("OUT1EN");  // off
  SwitchTo("OTHER");
  // The window has to show OTHER's own values here; if the earlier choices stayed on screen, the
  // return to CHOSEN would prove nothing.
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "8mA");
  EXPECT_TRUE(Find<QCheckBox>("OUT1EN")->isChecked());
  SwitchTo("CHOSEN");
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "32mA");
  EXPECT_FALSE(Find<QCheckBox>("OUT1EN")->isChecked());
  EXPECT_EQ(bus.StoredSettings(chosen)[2], 3);
}

}  // namespace
}  // namespace settings_ui_test
