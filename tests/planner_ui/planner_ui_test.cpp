// The output frequency controls of the main window, driven with key presses
// and clicks against the simulated device.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/planner/search_runner.h"
#include "support/window_fixture.h"

// Failure messages show texts, not UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using config::planner::SearchRunner;
using config::widgets::PromptAnswer;
using config::widgets::PromptButtons;
using config::widgets::PromptIcon;
using Bytes = std::vector<std::uint8_t>;

// Searches end in well under a second here; the limit only stops a hung test.
constexpr int kPatience = 60000;

// A 65-byte feature report that starts with `head` and is zero after it.
Bytes Report(std::initializer_list<std::uint8_t> head) {
  Bytes report(head);
  report.resize(65, 0);
  return report;
}

// The 10 MHz preset: GPS 97600, N31 1, N2_HS 10, N2_LS 6250, N1_HS 5,
// NC1_LS 122, NC2_LS 122, BW 9.
const Bytes kTenMegahertzReport = Report({0x00, 0x04, 0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x06, 0x69, 0x18,
                                          0x00, 0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x09});
// 100 MHz: GPS 156250, N31 1, N2_HS 11, N2_LS 2560, N1_HS 11, NC1_LS 4,
// NC2_LS 4, BW 15.
const Bytes kHundredMegahertzReport =
    Report({0x00, 0x04, 0x5A, 0x62, 0x02, 0x00, 0x00, 0x00, 0x07, 0xFF, 0x09,
            0x00, 0x07, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0F});
// 77777777.6875 Hz: GPS 133174, N31 1, N2_HS 11, N2_LS 3398, N1_HS 8,
// NC1_LS 8, NC2_LS 8, BW 15.
const Bytes kClosestTo77MegahertzReport =
    Report({0x00, 0x04, 0x36, 0x08, 0x02, 0x00, 0x00, 0x00, 0x07, 0x45, 0x0D,
            0x00, 0x04, 0x07, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x0F});

// Failure messages name the case.
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The eight divider boxes, in the order GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS,
// NC2_LS, BW.
struct Boxes {
  QString GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW;
  bool operator==(const Boxes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Boxes& b) {
  return out << "GPS=" << b.GPS.toStdString() << " N31=" << b.N31.toStdString()
             << " N2_HS=" << b.N2_HS.toStdString() << " N2_LS=" << b.N2_LS.toStdString()
             << " N1_HS=" << b.N1_HS.toStdString() << " NC1_LS=" << b.NC1_LS.toStdString()
             << " NC2_LS=" << b.NC2_LS.toStdString() << " BW=" << b.BW.toStdString();
}

// What the simulated device holds from the start.
const Boxes kDeviceBoxes{"97600", "1", "10", "6250", "5", "122", "122", "9"};
const Boxes kHundredMegahertzBoxes{"156250", "1", "11", "2560", "11", "4", "4", "15"};
const Boxes kClosestTo77MegahertzBoxes{"133174", "1", "11", "3398", "8", "8", "8", "15"};
// A search shows empty boxes and BW 15 until it ends.
const Boxes kSearchingBoxes{"", "", "", "", "", "", "", "15"};

// The controls a search locks, in their documented order.
constexpr const char* kFrequencyControls[] = {"SetFreq", "Out1Freq", "NC1_LS",   "NC2_LS",
                                              "N1_HS",   "N2_HS",    "N2_LS",    "N31",
                                              "GPS",     "BW",       "Advanced", "Factory"};

// Sets QLocale's default for one test and puts the previous one back.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(m_previous); }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;

 private:
  QLocale m_previous;
};

// Test names from the cases' own names.
struct CaseName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

// Test names from a typed text: its letters and digits, after the index.
struct TextCaseName {
  std::string operator()(const ::testing::TestParamInfo<const char*>& info) const {
    std::string name = "T" + std::to_string(info.index) + "_";
    for (const char ch : std::string(info.param)) {
      name += (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ? ch : '_';
    }
    return name;
  }
};

class PlannerWindowTest : public testing_support::WindowTest {
 protected:
  // One device (the 10 MHz settings unless `device` says otherwise), loaded,
  // with the Advanced panel in view and the log of the load cleared.
  void LoadDevice(sim::DeviceConfig device = {}) {
    deviceId = bus.Add(std::move(device));
    Load();
    ASSERT_TRUE(session.Connected());
    QTest::mouseClick(Find<QPushButton>("Advanced"), Qt::LeftButton);
    bus.Log().Clear();
  }

  QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }

  // Replaces the text of `box` as a user does: select all, then type.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    ASSERT_EQ(box->text(), text);
  }

  // Types `text` into Out1Freq and presses Enter.
  void EnterFrequency(const QString& text) {
    Type(Box("Out1Freq"), text);
    QTest::keyClick(Box("Out1Freq"), Qt::Key_Return);
  }

  Boxes ReadBoxes() {
    return Boxes{Box("GPS")->text(),   Box("N31")->text(),    Box("N2_HS")->text(),  Box("N2_LS")->text(),
                 Box("N1_HS")->text(), Box("NC1_LS")->text(), Box("NC2_LS")->text(), Box("BW")->text()};
  }

  // Feature reports sent with the given command codes, in order.
  std::vector<Bytes> SentWithCodes(std::initializer_list<std::uint8_t> codes) const {
    std::vector<Bytes> out;
    for (const Bytes& report : Sent()) {
      for (const std::uint8_t code : codes) {
        if (report.size() > 1 && report[1] == code) out.push_back(report);
      }
    }
    return out;
  }
  std::vector<Bytes> PllReports() const { return SentWithCodes({4}); }

  SearchRunner* Runner() { return Find<SearchRunner>("SearchRunner"); }

  static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPatience); }

  bool Idle() { return Button("FindFreq")->text() == "Set frequency" && !Find<QFrame>("Bar")->isVisible(); }
  bool WaitForIdle() {
    return WaitFor([this] { return Idle(); });
  }

  void ExpectIdleControls() {
    EXPECT_EQ(Button("FindFreq")->text(), "Set frequency");
    EXPECT_TRUE(Button("FindFreq")->isEnabled());
    EXPECT_FALSE(Find<QFrame>("Bar")->isVisible());
    EXPECT_EQ(Find<QFrame>("Progress")->width(), 0);
    for (const char* name : kFrequencyControls) EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
  }

  void ExpectSearchingControls() {
    EXPECT_EQ(Button("FindFreq")->text(), "Cancel search");
    EXPECT_TRUE(Button("FindFreq")->isEnabled());
    EXPECT_TRUE(Find<QFrame>("Bar")->isVisible());
    EXPECT_TRUE(Find<QLabel>("Label17")->isVisible());
    EXPECT_EQ(Find<QLabel>("Label17")->text(), "Searching...");
    for (const char* name : kFrequencyControls) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(ReadBoxes(), kSearchingBoxes);
  }

  // Starts a search for `text` that waits at its first progress report.
  void StartHeldSearch(const QString& text) {
    Runner()->HoldAtFirstReport();
    EnterFrequency(text);
    ASSERT_TRUE(WaitFor([this] { return Runner()->Held(); }));
  }

  std::string Log() const { return bus.Log().ToString(); }

  sim::SimBus::DeviceId deviceId = 0;
};

// --- The presets -----------------------------------------------------------

struct PresetCase {
  const char* name;
  QLocale locale;
  const char* typed;
};

class PresetTest : public PlannerWindowTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, EnterTakesTheTenMegahertzPresetAndSendsItTwice) {
  const DefaultLocale locale(GetParam().locale);
  LoadDevice();
  EnterFrequency(QString::fromLatin1(GetParam().typed));

  // No search, no question: the preset is written at once.
  EXPECT_TRUE(prompter.Prompts().empty());
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{kTenMegahertzReport, kTenMegahertzReport})) << Log();
  EXPECT_EQ(ReadBoxes(), kDeviceBoxes);
  EXPECT_EQ(Box("Out1Freq")->text(), "10000000");
  EXPECT_EQ(window->focusWidget(), Box("Out1Freq"));
  ExpectIdleControls();
}

INSTANTIATE_TEST_SUITE_P(Typed, PresetTest,
                         ::testing::Values(PresetCase{"Integer", QLocale::c(), "10000000"},
                                           PresetCase{"WithFraction", QLocale::c(), "10000000.0"},
                                           PresetCase{"BlanksAround", QLocale::c(), " 10000000 "},
                                           PresetCase{"CommaLocale", QLocale(QLocale::German), "10000000,0"}),
                         CaseName());

// --- Range messages and unreadable frequencies ----------------------------

struct RefusedCase {
  const char* name;
  const char* typed;
  const char* title;
  const char* text;
};

class RefusedFrequencyTest : public PlannerWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFrequencyTest, ShowsAnErrorAndSearchesNothing) {
  LoadDevice();
  const Boxes before = ReadBoxes();
  Type(Box("Out1Freq"), QString::fromLatin1(GetParam().typed));
  QTest::mouseClick(Button("FindFreq"), Qt::LeftButton);

  ASSERT_EQ(prompter.Prompts().size(), 1u);
  const auto& prompt = prompter.Prompts()[0];
  EXPECT_EQ(prompt.icon, PromptIcon::Error);
  EXPECT_EQ(prompt.buttons, PromptButtons::Ok);
  EXPECT_EQ(prompt.title, GetParam().title);
  EXPECT_EQ(prompt.text, GetParam().text);
  EXPECT_TRUE(Sent().empty()) << Log();
  EXPECT_EQ(ReadBoxes(), before);
  EXPECT_EQ(Box("Out1Freq")->text(), GetParam().typed);
  ExpectIdleControls();

  // The next click starts a search at once.
  Type(Box("Out1Freq"), "100000000");
  QTest::mouseClick(Button("FindFreq"), Qt::LeftButton);
  EXPECT_EQ(Button("FindFreq")->text(), "Cancel search");
  EXPECT_TRUE(Find<QFrame>("Bar")->isVisible());
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{kHundredMegahertzReport, kHundredMegahertzReport})) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Typed, RefusedFrequencyTest,
    ::testing::Values(
        RefusedCase{"TooLow", "364", "Frequency too low", "Lowest available frequency is 365 Hz"},
        RefusedCase{"TooHigh", "812500001", "Frequency too high", "Highest available frequency is 812.5 MHz"},
        RefusedCase{"Letters", "abc", "Invalid frequency", "\"abc\" is not a frequency in Hz."},
        RefusedCase{"Empty", "", "Invalid frequency", "Enter a frequency in Hz."},
        RefusedCase{"CommaInDotLocale", "1000,5", "Invalid frequency",
                    "\"1000,5\" is not a frequency in Hz."}),
    CaseName());

// --- Searches --------------------------------------------------------------

TEST_F(PlannerWindowTest, ExactSearchIsWrittenTwiceWithoutAQuestion) {
  LoadDevice();
  Type(Box("Out1Freq"), "100000000");
  QTest::mouseClick(Button("FindFreq"), Qt::LeftButton);
  ASSERT_TRUE(WaitForIdle());

  EXPECT_TRUE(prompter.Prompts().empty());
  EXPECT_EQ(ReadBoxes(), kHundredMegahertzBoxes);
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{kHundredMegahertzReport, kHundredMegahertzReport})) << Log();
  EXPECT_EQ(Box("Out1Freq")->text(), "100000000");
  ExpectIdleControls();
}

struct QuestionCase {
  const char* name;
  PromptAnswer answer;
  std::vector<Bytes> sent;
  Boxes boxes;
  const char* out1Freq;
};

class InexactQuestionTest : public PlannerWindowTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(InexactQuestionTest, AsksWhetherToSetTheClosestOutput) {
  LoadDevice();
  prompter.QueueAnswer(GetParam().answer);
  EnterFrequency("77777777.7");
  ASSERT_TRUE(WaitForIdle());

  ASSERT_EQ(prompter.Prompts().size(), 1u);
  const auto& prompt = prompter.Prompts()[0];
  EXPECT_EQ(prompt.icon, PromptIcon::Information);
  EXPECT_EQ(prompt.buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompt.title, "Cannot set exact frequency");
  EXPECT_EQ(prompt.text,
            "77777777.7 Hz is not available\r\n\r\n"
            "77777777.6875 Hz is closest, off by -0.0126 Hz (0.1607ppb)\r\n\r\n"
            "Set output to 77777777.6875 Hz?");
  EXPECT_EQ(PllReports(), GetParam().sent) << Log();
  EXPECT_EQ(ReadBoxes(), GetParam().boxes);
  EXPECT_EQ(Box("Out1Freq")->text(), GetParam().out1Freq);
  ExpectIdleControls();
}

INSTANTIATE_TEST_SUITE_P(
    Answer, InexactQuestionTest,
    ::testing::Values(QuestionCase{"Yes",
                                   PromptAnswer::Yes,
                                   {kClosestTo77MegahertzReport, kClosestTo77MegahertzReport},
                                   kClosestTo77MegahertzBoxes,
                                   "77777777.6875"},
                      // No: nothing sent, the device's settings read back.
                      QuestionCase{"No", PromptAnswer::No, {}, kDeviceBoxes, "10000000"}),
    CaseName());

TEST_F(PlannerWindowTest, CancelWhileTheSearchIsHeldSendsNothingAndReloadsTheDevice) {
  LoadDevice();
  StartHeldSearch("100000000");
  ExpectSearchingControls();
  bus.Log().Clear();

  QTest::mouseClick(Button("FindFreq"), Qt::LeftButton);
  // Cancel asked: the button stays usable until the search has stopped.
  EXPECT_TRUE(Button("FindFreq")->isEnabled());
  ASSERT_TRUE(WaitForIdle());

  EXPECT_FALSE(Runner()->Held());
  EXPECT_TRUE(prompter.Prompts().empty());
  EXPECT_TRUE(PllReports().empty()) << Log();
  // The fields came back from a settings read made after the click.
  EXPECT_FALSE(bus.Log().Only({sim::RequestKind::GetFeature}).empty()) << Log();
  EXPECT_EQ(ReadBoxes(), kDeviceBoxes);
  EXPECT_EQ(Box("Out1Freq")->text(), "10000000");
  ExpectIdleControls();
}

TEST_F(PlannerWindowTest, CancelEndsTheWaitOfASlowedSearch) {
  // An hour's pause at every report: only the cancel can end this search.
  searchPause = std::chrono::hours(1);
  LoadDevice();
  StartHeldSearch("77777777.7");
  Runner()->ReleaseHold();
  ASSERT_TRUE(WaitFor([this] { return !Runner()->Held(); }));
  bus.Log().Clear();

  QTest::mouseClick(Button("FindFreq"), Qt::LeftButton);
  ASSERT_TRUE(WaitForIdle());
  EXPECT_TRUE(prompter.Prompts().empty());
  EXPECT_TRUE(PllReports().empty()) << Log();
  EXPECT_EQ(ReadBoxes(), kDeviceBoxes);
}

TEST_F(PlannerWindowTest, WindowStaysLiveDuringASearchAndItsResultLandsWhole) {
  LoadDevice();
  StartHeldSearch("100000000");
  ExpectSearchingControls();

  // The timer keeps ticking while the search is under way.
  QSignalSpy ticks(&Timer(), &QTimer::timeout);
  ASSERT_TRUE(WaitFor([&] { return ticks.count() >= 3; }));

  // The device drops off and comes back: the poller's reconnect reads the
  // settings, which must leave the searching window as it is.
  bus.Unplug(deviceId);
  ASSERT_TRUE(WaitFor([this] { return !session.Connected(); }));
  bus.Replug(deviceId);
  ASSERT_TRUE(WaitFor([this] { return session.Connected() && Flags().SettingsLoaded; }));
  ExpectSearchingControls();
  EXPECT_EQ(Box("Out1Freq")->text(), "100000000");

  Runner()->ReleaseHold();
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(ReadBoxes(), kHundredMegahertzBoxes);
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{kHundredMegahertzReport, kHundredMegahertzReport})) << Log();
  ExpectIdleControls();
}

TEST_F(PlannerWindowTest, ASearchThatEndsAfterTheWindowClosedSendsAndAsksNothing) {
  LoadDevice();
  StartHeldSearch("77777777.7");  // would end in the question
  window->close();
  Runner()->ReleaseHold();
  ASSERT_TRUE(WaitFor([this] { return !Runner()->Running(); }));

  EXPECT_TRUE(prompter.Prompts().empty());
  EXPECT_TRUE(PllReports().empty()) << Log();
  EXPECT_FALSE(SearchRunning());
}

// Records every width Progress takes while it is on screen.
class WidthRecorder final : public QObject {
 public:
  std::vector<int> widths;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) widths.push_back(static_cast<QWidget*>(watched)->width());
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(PlannerWindowTest, ProgressOnlyGrowsAndCrossesEveryDividerPass) {
  LoadDevice();
  auto* progress = Find<QFrame>("Progress");
  const int barWidth = Find<QFrame>("Bar")->width();
  WidthRecorder recorder;
  progress->installEventFilter(&recorder);

  // A low frequency without an exact setting: every N1 pass is searched.
  EnterFrequency("1234.5678912");
  ASSERT_TRUE(WaitForIdle());
  progress->removeEventFilter(&recorder);

  // Zero widths come from the first showing of Bar and the reset at the end.
  std::vector<int> shown = recorder.widths;
  while (!shown.empty() && shown.front() == 0) shown.erase(shown.begin());
  while (!shown.empty() && shown.back() == 0) shown.pop_back();
  ASSERT_GE(shown.size(), 8u);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]) << "at " << i;
  EXPECT_LE(shown.back(), barWidth);
  // The last of the eight passes starts at 7/8 of the bar.
  EXPECT_GT(shown.back(), barWidth * 7 / 8);
  EXPECT_EQ(progress->width(), 0);
  ASSERT_EQ(prompter.Prompts().size(), 1u);
  EXPECT_EQ(prompter.Prompts()[0].title, "Cannot set exact frequency");
}

// --- Factory defaults -----------------------------------------------------

struct FactoryCase {
  const char* name;
  std::uint8_t outputByte;  // settings byte 1: bit 0 output on
  std::uint8_t driveByte;   // settings byte 2: drive-strength index
  std::vector<Bytes> sent;  // commands 1, 3 and 4 in order
};

class FactoryTest : public PlannerWindowTest, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(FactoryTest, SetsThirtyTwoMilliampsOutputOnAndTheTenMegahertzPreset) {
  sim::DeviceConfig device;
  device.settings[1] = GetParam().outputByte;
  device.settings[2] = GetParam().driveByte;
  LoadDevice(device);
  Type(Box("Out1Freq"), "123");

  QTest::mouseClick(Button("Factory"), Qt::LeftButton);

  EXPECT_EQ(SentWithCodes({1, 3, 4}), GetParam().sent) << Log();
  EXPECT_EQ(Find<QComboBox>("Enc1")->currentText(), "32mA");
  EXPECT_TRUE(Find<QCheckBox>("OUT1EN")->isChecked());
  EXPECT_EQ(ReadBoxes(), kDeviceBoxes);
  EXPECT_EQ(Box("Out1Freq")->text(), "10000000");
  EXPECT_EQ(window->focusWidget(), Box("Out1Freq"));
  EXPECT_EQ(Box("Out1Freq")->cursorPosition(), 8);
  EXPECT_TRUE(prompter.Prompts().empty());
  ExpectIdleControls();
}

INSTANTIATE_TEST_SUITE_P(
    Device, FactoryTest,
    ::testing::Values(FactoryCase{"OutputOffAt8mA",
                                  0x00,
                                  0,
                                  {Report({0x00, 0x03, 0x03}), Report({0x00, 0x01, 0x03}),
                                   kTenMegahertzReport, kTenMegahertzReport}},
                      // Already 32mA and on: the drive strength is sent all the same,
                      // the unchanged check box sends nothing.
                      FactoryCase{"OutputOnAt32mA",
                                  0x01,
                                  3,
                                  {Report({0x00, 0x03, 0x03}), kTenMegahertzReport, kTenMegahertzReport}}),
    CaseName());

// --- The write (Update) ---------------------------------------------------

TEST_F(PlannerWindowTest, UpdateClampsTheBoxesAndSendsTwice) {
  LoadDevice();
  Type(Box("N2_HS"), "3");
  QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);

  EXPECT_EQ(Box("N2_HS")->text(), "4");
  // As the 10 MHz report, but byte 8 (N2_HS - 4) is 0.
  const Bytes clamped = Report({0x00, 0x04, 0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x00, 0x69, 0x18,
                                0x00, 0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x09});
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{clamped, clamped})) << Log();
  // 97600 x 6250 x 4 / 5 / 122 Hz.
  EXPECT_EQ(Box("Out1Freq")->text(), "4000000");
}

TEST_F(PlannerWindowTest, UpdateReadsTheBoxesInTheUsersLocale) {
  const DefaultLocale locale(QLocale(QLocale::German));
  LoadDevice();
  Type(Box("N2_LS"), "6251,4");  // made even: 6250,4, sent as 6249
  Type(Box("BW"), "8,5");        // rounds to 8
  QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);

  EXPECT_EQ(Box("N2_LS")->text(), "6250,4");
  const Bytes sent = Report({0x00, 0x04, 0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x06, 0x69, 0x18,
                             0x00, 0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x08});
  EXPECT_EQ(PllReports(), (std::vector<Bytes>{sent, sent})) << Log();
  // 97600 x 6250.4 x 10 / 5 / 122 Hz.
  EXPECT_EQ(Box("Out1Freq")->text(), "10000640");
}

struct GuardCase {
  const char* name;
  bool device;
  bool settingsLoaded;
};

class UpdateGuardTest : public PlannerWindowTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(UpdateGuardTest, SendsNothingAndChangesNothing) {
  if (GetParam().device) {
    LoadDevice();
  } else {
    Load();
    QTest::mouseClick(Find<QPushButton>("Advanced"), Qt::LeftButton);
  }
  Flags().SettingsLoaded = GetParam().settingsLoaded;
  Type(Box("N2_HS"), "3");
  Type(Box("BW"), "300");
  const Boxes before = ReadBoxes();
  const QString out1Freq = Box("Out1Freq")->text();

  // The write as the search and the button run it.
  Planner().SetFreqClick();
  if (Button("SetFreq")->isEnabled()) QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);

  EXPECT_TRUE(Sent().empty()) << Log();
  EXPECT_EQ(ReadBoxes(), before);
  EXPECT_EQ(Box("Out1Freq")->text(), out1Freq);
  EXPECT_FALSE(Box("BW")->property("invalid").toBool());
}

INSTANTIATE_TEST_SUITE_P(Flags, UpdateGuardTest,
                         ::testing::Values(GuardCase{"NoDevice", false, false},
                                           GuardCase{"SettingsNotLoaded", true, false}),
                         CaseName());

class BadBwTest : public PlannerWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadBwTest, StopsTheWriteAndMarksTheBox) {
  LoadDevice();
  auto* bw = Box("BW");
  const QColor normal = bw->palette().color(QPalette::Base);
  Type(Box("N2_HS"), "3");
  Type(bw, QString::fromLatin1(GetParam()));
  const Boxes before = ReadBoxes();
  const QString out1Freq = Box("Out1Freq")->text();

  QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);

  EXPECT_TRUE(Sent().empty()) << Log();
  EXPECT_EQ(ReadBoxes(), before);  // N2_HS not clamped either
  EXPECT_EQ(Box("Out1Freq")->text(), out1Freq);
  EXPECT_TRUE(bw->property("invalid").toBool());
  EXPECT_NE(bw->palette().color(QPalette::Base), normal);
  EXPECT_EQ(bw->selectedText(), bw->text());
  EXPECT_EQ(window->focusWidget(), bw);

  // Editing the box lifts the mark; the write then goes through.
  Type(bw, "9");
  EXPECT_FALSE(bw->property("invalid").toBool());
  EXPECT_EQ(bw->palette().color(QPalette::Base), normal);
  QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);
  EXPECT_EQ(PllReports().size(), 2u) << Log();
  EXPECT_EQ(Box("N2_HS")->text(), "4");
}

INSTANTIATE_TEST_SUITE_P(Texts, BadBwTest,
                         ::testing::Values("abc", "", "256", "255.5", "-1", "-0.6", "1e3", "9,0"),
                         TextCaseName());

struct GoodBwCase {
  const char* name;
  const char* typed;
  std::uint8_t byte20;
};

class GoodBwTest : public PlannerWindowTest, public ::testing::WithParamInterface<GoodBwCase> {};

TEST_P(GoodBwTest, IsSentAsItsHalfEvenRounding) {
  LoadDevice();
  Type(Box("BW"), QString::fromLatin1(GetParam().typed));
  QTest::mouseClick(Button("SetFreq"), Qt::LeftButton);

  const auto reports = PllReports();
  ASSERT_EQ(reports.size(), 2u) << Log();
  EXPECT_EQ(reports[0][20], GetParam().byte20);
  EXPECT_EQ(reports[1], reports[0]);
  EXPECT_EQ(Box("BW")->text(), GetParam().typed);  // BW is carried, never rewritten
  EXPECT_FALSE(Box("BW")->property("invalid").toBool());
}

INSTANTIATE_TEST_SUITE_P(Texts, GoodBwTest,
                         ::testing::Values(GoodBwCase{"Largest", "255", 0xFF},
                                           GoodBwCase{"HalfToEven", "254.5", 0xFE},
                                           GoodBwCase{"MinusHalf", "-0.5", 0x00},
                                           GoodBwCase{"Blanks", " 12 ", 0x0C}),
                         CaseName());

}  // namespace
