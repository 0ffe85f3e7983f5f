// The window as a keyboard or screen-reader user meets it: the timecode lock
// through a search, controls out of view, accessibility actions, device
// strings as text, the status line and F5.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/planner/search_runner.h"
#include "settings_ui/settings_window.h"

namespace settings_ui_test {
namespace {

using config::widgets::PromptAnswer;

// Puts one simulated device on the bus and loads the window before the body of a UserAccess test
// runs, then marks the reports sent so far, so that SentSinceMark() holds just what the test
// caused. The tests act through clicks, key presses or accessibility actions and judge the outcome
// by the reports sent, the state of the controls and the text of StatusLine. The window starts
// narrow, so a test that needs the Advanced panel calls Widen() first. MarkupDevice does without
// this setup because its device needs its own strings before Load().
class UserAccess : public SettingsWindowTest {
 protected:
  void SetUp() override {
    m_device = bus.Add(Device("QV0001"));
    Load();
    Mark();
  }

  QString StatusLine() { return Find<QLabel>("StatusLine")->text(); }

  // Runs the named action of the control's accessibility interface, as an
  // AT-SPI client does.
  void DoAccessibleAction(const char* name, const QString& action) {
    // A failed ASSERT ends this helper but not the calling test, whose later checks still run.
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Find<QWidget>(name));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->actionInterface(), nullptr) << name;
    control->actionInterface()->doAction(action);
  }

  // Byte 1 holds the command number. The size is tested first so that a shorter report is never
  // indexed there.
  bool IsPll(const Bytes& report) { return report.size() > 1 && report[1] == 0x04; }

  sim::SimBus::DeviceId m_device = 0;
};

// The hold is set before the search starts, so the timecode click is sure to land while the search
// is still running.
TEST_F(UserAccess, TimecodeTickedDuringASearchKeepsThePllSettingsFromTheDevice) {
  Widen();
  auto* runner = window->findChild<config::planner::SearchRunner*>("SearchRunner");
  runner->HoldAtFirstReport();
  auto* output = Find<QLineEdit>("Out1Freq");
  // With the old text selected, the typed digits replace it instead of being added to it.
  output->selectAll();
  QTest::keyClicks(output, "77777777.7");
  Click("FindFreq");
  ASSERT_TRUE(SearchRunning());
  Click("TimecodeOn");
  // Queued before the hold is released, so that the answer is ready if the end of the search
  // brings up a question.
  prompter.QueueAnswer(PromptAnswer::Yes);
  runner->ReleaseHold();
  // qWait() keeps the event loop turning so that the search can finish. After 1000 waits of 10 ms,
  // about 10 s, the test gives up.
  for (int i = 0; i < 1000 && SearchRunning(); ++i) QTest::qWait(10);
  ASSERT_FALSE(SearchRunning());

  // Even with Yes as the queued answer, no command 4 may reach the device once timecode is on.
  for (const Bytes& report : SentSinceMark()) EXPECT_FALSE(IsPll(report)) << bus.Log().ToString();
  EXPECT_TRUE(Find<QCheckBox>("TimecodeOn")->isChecked());
  ExpectFrequencyControlsEnabled(false);
  EXPECT_EQ(Find<QLineEdit>("GPS")->text(), "97600");  // read back from the device
  EXPECT_EQ(StatusLine(), "Frequency controls are locked while timecode is on.");
}

TEST_F(UserAccess, ControlsOutOfViewAreNotInTheFocusChain) {
  ASSERT_TRUE(window->AdvancedHidden());
  for (const char* name :
       {"OUT1EN", "Enc1", "GPS", "SetFreq", "REG", "DATA", "WriteRegister", "TimecodeOn"}) {
    EXPECT_EQ(Find<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;
  }
  // Tab runs through the controls in view only, round and round.
  window->activateWindow();
  // Without an active window QApplication::focusWidget() is null, and the loop below would stop at
  // its first check.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Find<QWidget>("Out1Freq")->setFocus();
  for (int i = 0; i < 12; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Tab);
    focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The top left corner stands for the whole control: its position in window coordinates must
    // lie inside the window.
    const QPoint at = focused->mapTo(window.get(), QPoint(0, 0));
    EXPECT_TRUE(window->rect().contains(at)) << focused->objectName().toStdString();
  }
  Widen();
  EXPECT_EQ(Find<QWidget>("OUT1EN")->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Find<QWidget>("REG")->focusPolicy(), Qt::NoFocus);  // below the lower edge, always
}

TEST_F(UserAccess, AScreenReadersToggleSendsOnceAndOutOfViewNothing) {
  DoAccessibleAction("OUT1EN", QAccessibleActionInterface::toggleAction());  // narrow: out of view
  EXPECT_TRUE(SentSinceMark().empty());
  EXPECT_TRUE(Find<QCheckBox>("OUT1EN")->isChecked());

  Widen();
  DoAccessibleAction("OUT1EN", QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(Find<QCheckBox>("OUT1EN")->isChecked());
  // Comparing the whole list also proves that one report went out, not two. Byte 2 is 0 because
  // the box is now unticked.
  EXPECT_EQ(SentSinceMark(), (std::vector<Bytes>{Report({0x00, 0x01})}));

  Mark();
  DoAccessibleAction("TimecodeOn", QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(SentSinceMark(), (std::vector<Bytes>{Report({0x00, 0x0F, 0x80, 0x00})}));  // on, 24 FPS, UTC
  ExpectFrequencyControlsEnabled(false);

  Mark();
  DoAccessibleAction("OUT1ID", QAccessibleActionInterface::pressAction());
  EXPECT_EQ(SentSinceMark(), (std::vector<Bytes>{Report({0x00, 0x02, 0x01})}));
  Mark();
  DoAccessibleAction("WriteRegister", QAccessibleActionInterface::pressAction());  // below the edge
  EXPECT_TRUE(SentSinceMark().empty());
}

TEST_F(UserAccess, LabelsAndTheAdvancedButtonSayWhatTheyShow) {
  EXPECT_EQ(Find<QLabel>("lblManuf")->accessibleName(), "Made by: Quorvel Labs");
  // Firmware 280 is 0x0118: the high byte gives 1 and the low byte is shown in hex as 18, not as
  // decimal 24.
  EXPECT_EQ(Find<QLabel>("lblVersion")->accessibleName(), "Firmware version: 1.18");
  EXPECT_EQ(Find<QPushButton>("Advanced")->accessibleName(), "Show advanced settings");
  Widen();
  EXPECT_EQ(Find<QPushButton>("Advanced")->accessibleName(), "Hide advanced settings");
  Poll();  // the first input report sets the indicators
  EXPECT_EQ(Find<QLabel>("LOS")->accessibleName(), "GPS signal: GPS signal OK");
}

TEST_F(UserAccess, UntickingTimecodeSaysHowToUnlockAndF5Unlocks) {
  Widen();
  Click("TimecodeOn");
  EXPECT_EQ(StatusLine(), "Frequency controls are locked while timecode is on.");
  Click("TimecodeOn");
  EXPECT_EQ(StatusLine(), "Press F5 to read the settings again and unlock the frequency controls.");
  ExpectFrequencyControlsEnabled(false);
  window->activateWindow();  // shortcuts reach the active window
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // No wait follows the key press, so the read and the unlocking must be finished when keyClick()
  // returns.
  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_EQ(StatusLine(), "");
  ExpectFrequencyControlsEnabled(true);
}

TEST_F(UserAccess, TheStatusLineNamesARefusedCommandUntilOneGoesThrough) {
  Widen();
  // One refusal is used up by the first click, so the second click goes through and clears the
  // line.
  bus.RefuseNextRequests(m_device, 1);
  Click("OUT1ID");
  EXPECT_EQ(StatusLine(), "The device refused the LED command.");
  Click("OUT1ID");
  EXPECT_EQ(StatusLine(), "");
}

TEST_F(UserAccess, ASettingsReadThatFailsIsNamed) {
  bus.RefuseNextRequests(m_device, 3);  // block 4 select, its read, the settings read
  ReadDeviceSettings();
  EXPECT_EQ(StatusLine(), "The device did not return its settings.");
  ReadDeviceSettings();
  EXPECT_EQ(StatusLine(), "");
}

class MarkupDevice : public SettingsWindowTest {};

TEST_F(MarkupDevice, DeviceStringsAreShownAsTyped) {
  sim::DeviceConfig device = Device("QV<b>1");
  device.manufacturer = "<b>Evil</b><br>Corp";
  device.product = "<h1>BIG</h1><img src='x.png'>";
  bus.Add(device);
  Load();
  // QLabel::text() returns the string as it was set in any format, so the format has to be checked
  // as well. Under Qt's default, AutoText, a string that looks like markup would be rendered.
  for (const char* name : {"lblManuf", "lblProduct", "lblVersion", "StatusLine", "LOS", "LOL"}) {
    EXPECT_EQ(Find<QLabel>(name)->textFormat(), Qt::PlainText) << name;
  }
  EXPECT_EQ(Find<QLabel>("lblManuf")->text(), " <b>Evil</b><br>Corp");
  EXPECT_EQ(Find<QLabel>("lblProduct")->text(), " <h1>BIG</h1><img src='x.png'>");
}

}  // namespace
}  // namespace settings_ui_test
