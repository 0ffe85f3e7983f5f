// The updater window, offscreen, on the simulated device with a manual clock:
// what the user sees and what the device receives.
#include "updater/frm_main.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/file_chooser.h"
#include "gui/window_capture.h"
#include "sim/simulation_state.h"
#include "updater/session_fixture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Bytes;
using testing_support::InBootloader;
using testing_support::SimImage;

// Answers the window's file chooser in place of the user: the answers in
// order; a question nobody expected fails the test.
struct ScriptedChooser final : gui::FileChooser {
  // Taken by position through asked; std::nullopt stands for a cancelled dialog. Tests fill this
  // before the click that opens the chooser.
  std::vector<std::optional<std::filesystem::path>> answers;
  std::size_t asked = 0;
  // The filter string of the latest question, kept so a test can compare it with what the user
  // would see.
  QString filter;
  std::optional<std::filesystem::path> ChooseFile(QWidget*, const QString&, const QString&,
                                                  const QString& shownFilter) override {
    filter = shownFilter;
    if (asked >= answers.size()) {
      ADD_FAILURE() << "the file chooser was opened unexpectedly";
      // Counted even when no answer is left, so asked then exceeds answers.size(). Returning
      // std::nullopt lets the window carry on as after a cancel, while ADD_FAILURE has already
      // failed the test.
      ++asked;
      return std::nullopt;
    }
    return answers[asked++];
  }
};

class UpdaterWindow : public ::testing::Test {
 protected:
  void Load(const Bytes& imageBytes = SimImage(0x119, 3)) {
    image = testing_support::WriteFile("window.bin", imageBytes);
    Open();
  }
  void Open() {
    window = std::make_unique<updater::frmMain>(updater::frmMain::Services{bus, clock, image, chooser});
    window->Load();
    Settle();
    steps.clear();
    captions.clear();
  }

  // What the timer would do: one step per interval, the clock moved by it.
  void Settle() {
    while (Timer()->isActive()) Tick();
  }
  // The clock moves before Step, so a wait that is due by then is seen as elapsed in the same
  // round. The interval is read again on each call, so a change of interval by the window is
  // followed.
  void Tick() {
    clock.Advance(std::chrono::milliseconds(Timer()->interval()));
    window->Step();
    Seen seen{Button()->text().toStdString(), Pic()->isVisible(), Pic()->width()};
    // A caption is recorded when it differs from that of the previous step; with no steps yet, the
    // idle caption is the reference. Three steps showing "Updating firmware..." therefore add one
    // entry, and an unchanged idle caption adds none.
    if (seen.caption != (steps.empty() ? "Upgrade Firmware" : steps.back().caption))
      captions.push_back(seen.caption);
    steps.push_back(seen);
  }

  QTimer* Timer() { return window->findChild<QTimer*>(QStringLiteral("StepTimer")); }
  template <typename Widget>
  Widget* Find(const char* name) {
    // Looks up by type and object name, so renaming a widget breaks the tests that use it.
    // ASSERT_NE cannot be used in a function that returns a value, so a miss is reported by name
    // and the null pointer goes back to the caller.
    auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QPushButton* Button() { return Find<QPushButton>("btnUpgradeFW"); }
  QFrame* Pic() { return Find<QFrame>("Pic"); }
  QString Caption(const char* name) { return Find<QLabel>(name)->text(); }

  // What the user could see right after one Step: the button's caption and the state of the
  // progress bar.
  struct Seen {
    std::string caption;
    bool barVisible;
    int barWidth;
  };

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  std::filesystem::path image;
  ScriptedChooser chooser;
  std::unique_ptr<updater::frmMain> window;
  std::vector<Seen> steps;
  std::vector<std::string> captions;
};

TEST_F(UpdaterWindow, FixedSizeWindowWithTheControlsAtTheirPositions) {
  bus.Add({});
  Load();
  EXPECT_EQ(window->windowTitle(), "Firmware Update");
  EXPECT_EQ(window->size(), QSize(361, 196));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  struct Case {
    const char* name;
    int x, y, w, h;
  };
  // Twips / 15.
  const Case cases[] = {
      {"Frame1", 8, 0, 345, 113},
      {"Label4", 8, 16, 97, 19},
      {"lblManuf", 104, 16, 236, 22},
      {"Label5", 8, 40, 97, 19},
      {"lblProduct", 104, 40, 236, 22},
      {"Label2", 8, 64, 97, 19},
      {"lblVersion", 104, 64, 236, 22},
      {"Label3", 8, 88, 97, 19},
      {"lblSerialNumber", 104, 88, 232, 22},
      {"Picture1", 8, 124, 345, 13},
      {"btnUpgradeFW", 56, 152, 249, 33},
      {"Command2", 56, 196, 249, 33},
      {"SN", 24, 240, 169, 25},
      {"SetSN", 216, 240, 113, 25},
  };
  // Positions are read from the captured window state rather than from the widgets, so this also
  // checks that the capture lists these controls under their object names.
  const QJsonArray controls = gui::WindowState(*window)[QStringLiteral("controls")].toArray();
  for (const auto& c : cases) {
    // Without this flag, a control absent from the capture would skip the geometry check and pass
    // unnoticed.
    bool found = false;
    for (const auto& control : controls) {
      const QJsonObject o = control.toObject();
      if (o[QStringLiteral("objectName")].toString() != QLatin1String(c.name)) continue;
      found = true;
      const QJsonObject g = o[QStringLiteral("geometry")].toObject();
      EXPECT_EQ(QRect(g["x"].toInt(), g["y"].toInt(), g["w"].toInt(), g["h"].toInt()),
                QRect(c.x, c.y, c.w, c.h))
          << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
  // The bar: inside the track, hidden until the transfer; its full width.
  EXPECT_EQ(Pic()->mapTo(window.get(), QPoint(0, 0)), QPoint(12, 128));
  EXPECT_FALSE(Pic()->isVisible());
  // The track Picture1 starts at (8, 124) and the bar at (12, 128), a margin of 4 pixels. Taken
  // off both ends of the track's 345 pixels, that leaves 345 - 2 x 4 = 337.
  EXPECT_EQ(window->ProgressFullWidth(), 337);
  EXPECT_FALSE(Find<QWidget>("Frame1")->isEnabled());
}

TEST_F(UpdaterWindow, ServiceControlsBelowTheEdgeAreOutOfReach) {
  bus.Add({});
  Load();
  // The window is 196 pixels high and these controls start at y = 196 or 240, so they lie wholly
  // outside it. Qt still reports them as visible and enabled, so keyboard focus and accessibility
  // actions have to be ruled out separately.
  for (const char* name : {"Command2", "SN", "SetSN"}) {
    QWidget* widget = Find<QWidget>(name);
    EXPECT_TRUE(widget->isVisible()) << name;
    EXPECT_TRUE(widget->isEnabled()) << name;
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << name;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr) << name;
    QAccessibleActionInterface* actions = accessible->actionInterface();
    // Either form is accepted: no action interface, or one that offers no action such as a press.
    EXPECT_TRUE(actions == nullptr || actions->actionNames().isEmpty()) << name;
    EXPECT_EQ(accessible->role(),
              std::string(name) == "SN" ? QAccessible::EditableText : QAccessible::Button);
    // Not showing to a screen reader, though shown.
    EXPECT_TRUE(accessible->state().offscreen) << name;
    EXPECT_FALSE(accessible->state().invisible) << name;
  }
  // The counterpart: controls inside the window must not be caught by the same treatment, and the
  // upgrade button must stay reachable by keyboard.
  EXPECT_NE(Button()->focusPolicy(), Qt::NoFocus);
  for (const char* name : {"btnUpgradeFW", "Frame1", "lblSerialNumber", "Picture1"}) {
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Find<QWidget>(name))->state().offscreen) << name;
  }
}

TEST_F(UpdaterWindow, StartUpShowsTheIdentityAndTheImageInTheTooltip) {
  bus.Add({});
  Load();
  // The labels put a space before the value, so the expected strings start with one.
  EXPECT_EQ(Caption("lblManuf"), " Quorvel Labs");
  EXPECT_EQ(Caption("lblProduct"), " Quorvel GPS Clock");
  EXPECT_EQ(Caption("lblVersion"), " 1.18");
  EXPECT_EQ(Caption("lblSerialNumber"), " SIM001");
  // With Qt::PlainText, markup characters in a string reported by the device are shown literally
  // instead of being rendered as rich text.
  EXPECT_EQ(Find<QLabel>("lblManuf")->textFormat(), Qt::PlainText);
  EXPECT_EQ(Button()->text(), "Upgrade Firmware");
  EXPECT_EQ(Button()->toolTip(),
            QString::fromStdString("Sends " + image.string() + ": 5 records of 40 bytes."));
}

TEST_F(UpdaterWindow, NoDeviceAtStartUpAClickSearchesAgainAndSaysWhy) {
  Load();
  EXPECT_EQ(Caption("lblManuf"), "");
  EXPECT_EQ(Caption("lblProduct"), "");
  // With no device the version label keeps its leading space, while the other three are fully
  // empty.
  EXPECT_EQ(Caption("lblVersion"), " ");
  EXPECT_EQ(Caption("lblSerialNumber"), "");
  EXPECT_EQ(Button()->text(), "Upgrade Firmware");
  Find<QLineEdit>("SN")->setText(QStringLiteral("QV0001"));
  // The service buttons need a device: with none attached, clicking them starts no flow, which
  // shows as a timer that stays inactive.
  for (const char* name : {"Command2", "SetSN"}) Find<QPushButton>(name)->click();
  EXPECT_FALSE(Timer()->isActive());
  Button()->click();
  Settle();
  EXPECT_EQ(Button()->text(), "No device found");
  EXPECT_EQ(Button()->accessibleName(), "No device found");
  EXPECT_EQ(
      Button()->toolTip(),
      "No device is attached in application or bootloader mode: check the cable and the udev rule, then "
      "try again.");
  EXPECT_TRUE(Button()->isEnabled());
  // Plugged in: the next click finds it and shows it; nothing is sent yet.
  bus.Add({});
  // With no device open, a click is spent on searching. The update needs a further click, so the
  // user sees which device was found before anything is written to it.
  Button()->click();
  Settle();
  EXPECT_EQ(Caption("lblSerialNumber"), " SIM001");
  EXPECT_EQ(Button()->text(), "Upgrade Firmware");
  EXPECT_EQ(Button()->toolTip(),
            QString::fromStdString("Sends " + image.string() + ": 5 records of 40 bytes."));
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::SendFeature}).empty());
}

TEST_F(UpdaterWindow, SeveralDevicesShowNoneAndSayWhyUntilOneIsLeft) {
  bus.Add({});
  // The second device is in the other mode and has its own serial number, so the tooltip can be
  // checked for telling the two apart by both.
  auto second = InBootloader();
  second.serialNumber = "SECOND";
  const auto secondId = bus.Add(second);
  Load();
  for (const char* name : {"lblManuf", "lblProduct", "lblSerialNumber"}) EXPECT_EQ(Caption(name), "") << name;
  EXPECT_EQ(Button()->text(), "Several devices attached");
  EXPECT_EQ(Button()->accessibleName(), "Several devices attached");
  EXPECT_NE(Button()->toolTip().indexOf("SIM001 (application mode), SECOND (bootloader mode)"), -1);
  EXPECT_NE(Button()->toolTip().indexOf("quorvel-cli update --serial"), -1);
  EXPECT_EQ(Button()->accessibleDescription(), Button()->toolTip());
  Find<QLineEdit>("SN")->setText(QStringLiteral("QV0001"));
  // The upgrade button is included: while two devices are attached its click must not choose one
  // of them, and none of the three clicks may send a feature report.
  for (const char* name : {"Command2", "SetSN", "btnUpgradeFW"}) {
    Find<QPushButton>(name)->click();
    Settle();
  }
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::SendFeature}).empty());
  EXPECT_EQ(Button()->text(), "Several devices attached");
  // One unplugged: a click finds the other, the next one updates it.
  bus.Unplug(secondId);
  Button()->click();
  Settle();
  EXPECT_EQ(Caption("lblSerialNumber"), " SIM001");
  EXPECT_EQ(Button()->text(), "Upgrade Firmware");
  Button()->click();
  Settle();
  EXPECT_EQ(window->ExitStatus(), 0);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(UpdaterWindow, WholeUpdateShowsTheCaptionsAndBarInOrderAndEnds) {
  const auto id = bus.Add({});
  Load();
  Button()->click();
  // Checked before the first Tick, so the click itself must disable the controls, not a later
  // step.
  for (const char* name : {"btnUpgradeFW", "Command2", "SN", "SetSN"}) {
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  }
  Settle();
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Switching to bootloader...", "Updating firmware...", "Finishing..."}));
  // After each of the 5 records: 337 x sent / 6, before "Finishing..." resets it.
  std::vector<int> widths;
  // Collects the bar's widths during the transfer, skipping repeats, since several steps can pass
  // with the same count of records sent.
  for (const auto& s : steps) {
    if (s.caption == "Updating firmware..." && (widths.empty() || widths.back() != s.barWidth)) {
      widths.push_back(s.barWidth);
    }
  }
  // Rounded to the nearest pixel: 337 x 1 / 6 = 56.2 gives 56, and 337 x 3 / 6 = 168.5 gives 169.
  // The divisor is the 5 records plus one, so the bar stops at 281, short of its full 337.
  EXPECT_EQ(widths, (std::vector<int>{56, 112, 169, 225, 281}));
  // The first step with this caption must already show the bar emptied but still visible.
  const auto finishing =
      std::find_if(steps.begin(), steps.end(), [](const Seen& s) { return s.caption == "Finishing..."; });
  ASSERT_NE(finishing, steps.end());
  EXPECT_TRUE(finishing->barVisible);
  EXPECT_EQ(finishing->barWidth, 0);
  EXPECT_FALSE(window->isVisible());  // the program ends
  EXPECT_EQ(window->ExitStatus(), 0);
  // Success is judged on the device as well as in the window: back in application mode, running
  // the image's version, with no handle left open.
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
}

TEST_F(UpdaterWindow, StartedInBootloaderModeTheCaptionGoesStraightToUpdating) {
  bus.Add(InBootloader());
  Load();
  EXPECT_EQ(Caption("lblProduct"), " Quorvel GPS Clock Bootloader");
  Button()->click();
  Settle();
  // The device is already in the bootloader, so there is no switch and its caption must not flash
  // up.
  EXPECT_EQ(captions, (std::vector<std::string>{"Updating firmware...", "Finishing..."}));
  EXPECT_EQ(window->ExitStatus(), 0);
}

TEST_F(UpdaterWindow, FailedUpdateSaysWhatFailedAndKeepsTheWindowOpen) {
  auto config = InBootloader();
  // Record numbers count from 1, in this setting as in the message shown to the user.
  config.bootloaderFaults.refuseRecord = 1;
  bus.Add(config);
  Load();
  Button()->click();
  Settle();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Button()->text(), "Record 1 refused");
  EXPECT_EQ(Button()->toolTip(),
            "The bootloader refused record 1 of 5 (or the device was unplugged); the device stays in "
            "bootloader mode. Run the update again.");
  EXPECT_EQ(Button()->accessibleDescription(), Button()->toolTip());
  EXPECT_EQ(Button()->accessibleName(), "Record 1 refused");
  EXPECT_EQ(Pic()->width(), 0);
  EXPECT_TRUE(Button()->isEnabled());  // for a retry
  EXPECT_EQ(window->ExitStatus(), 1);
}

TEST_F(UpdaterWindow, AfterAFailureAClickFindsTheDeviceAgainAndTheNextRetries) {
  auto config = InBootloader();
  // The fault fires a single time, which lets the retry below get past record 2. The device comes
  // back 500 ms after the unplug, and the test moves the clock 600 ms to be past that point.
  config.bootloaderFaults.unplugAtRecord = 2;  // once
  config.replugAfterMs = 500;
  const auto id = bus.Add(config);
  Load();
  Button()->click();
  Settle();
  EXPECT_EQ(Button()->text(), "Record 2 refused");
  clock.Advance(std::chrono::milliseconds(600));  // plugged in again
  Button()->click();                              // the link was closed: this click searches
  Settle();
  EXPECT_EQ(Caption("lblProduct"), " Quorvel GPS Clock Bootloader");
  EXPECT_EQ(Button()->text(), "Upgrade Firmware");
  Button()->click();
  Settle();
  EXPECT_EQ(window->ExitStatus(), 0);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
}

TEST_F(UpdaterWindow, AMissingImageAsksForAnotherThatIsCheckedAndSent) {
  const auto id = bus.Add({});
  // Writing the file and then removing it yields a valid path in the test directory at which
  // nothing exists.
  image = testing_support::WriteFile("not_here.bin", {});
  std::filesystem::remove(image);
  Open();
  // One byte less than a 40-byte record, so the file is not empty yet holds no complete record.
  const auto tooShort = testing_support::WriteFile("short.bin", Bytes(39, 1));
  const auto good = testing_support::WriteFile("chosen.bin", SimImage(0x119, 2));
  chooser.answers = {tooShort, good};
  Button()->click();
  EXPECT_EQ(chooser.filter, "Firmware images (*.bin);;All files (*)");
  // A refused choice is reported at once, without a Settle, and is not kept: the next click opens
  // the chooser again and takes the second answer.
  EXPECT_EQ(Button()->text(), "Cannot update: image has no record");
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::SendFeature}).empty());
  Button()->click();
  Settle();
  EXPECT_EQ(chooser.asked, 2u);
  EXPECT_EQ(window->ExitStatus(), 0);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
}

TEST_F(UpdaterWindow, ValuesReachAssistiveTechnology) {
  bus.Add(InBootloader());
  Load(SimImage(0x119, 8));  // 10 records
  // The accessible name joins the field's label with its value, without the leading space of the
  // visible text.
  EXPECT_EQ(Find<QLabel>("lblManuf")->accessibleName(), "Manufacturer: Quorvel Labs");
  EXPECT_EQ(Find<QLabel>("lblVersion")->accessibleName(), "Version: 1.0");
  EXPECT_EQ(Find<QLabel>("lblSerialNumber")->accessibleName(), "Serial Number: SIM001");
  EXPECT_EQ(Find<QFrame>("Picture1")->accessibleName(), "Progress");
  Button()->click();
  QStringList progress;
  // Settle is not used here because the accessible names have to be sampled after each step, not
  // just at the end.
  while (Timer()->isActive()) {
    Tick();
    const QString name = Find<QFrame>("Picture1")->accessibleName();
    if (progress.isEmpty() || progress.back() != name) progress.push_back(name);
    EXPECT_EQ(Button()->accessibleName(), Button()->text());
  }
  EXPECT_TRUE(progress.contains(QStringLiteral("Progress: 40 % (4 of 10 records)")))
      << progress.join(", ").toStdString();
  EXPECT_TRUE(progress.contains(QStringLiteral("Progress: 100 % (10 of 10 records)")));
}

TEST_F(UpdaterWindow, ThePausesUseAPreciseTimer) {
  bus.Add({});
  Load();
  // Qt's default coarse timer may drift by about 5 % of the interval; a precise one aims at
  // millisecond accuracy.
  EXPECT_EQ(Timer()->timerType(), Qt::PreciseTimer);
}

// Counts the paint events of a widget.
struct PaintCounter final : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false passes the event on, so the bar is still painted while being counted.
    return false;
  }
};

TEST_F(UpdaterWindow, TheBarIsRedrawnOnlyWhenItsWidthChanges) {
  auto config = InBootloader();
  config.recordWriteMs = 0;
  bus.Add(config);
  Load(SimImage(0x119, 2000));  // 2,002 records on a bar of 337 pixels
  // A window that is not exposed gets no paint events, and the lower bound below would then fail.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  PaintCounter counter;
  Pic()->installEventFilter(&counter);
  Button()->click();
  Settle();
  EXPECT_EQ(window->ExitStatus(), 0);
  // The lower bound proves that painting happens during the transfer at all. The upper one allows
  // about one paint for each of the 337 possible widths plus a few extra; a repaint per record
  // would come to some 2,000.
  EXPECT_GT(counter.paints, 100);
  EXPECT_LE(counter.paints, 340);
}

TEST_F(UpdaterWindow, MissingImageSwitchesNothingAndSaysWhy) {
  const auto id = bus.Add({});
  image = testing_support::WriteFile("absent.bin", {});
  std::filesystem::remove(image);
  Open();
  const QString why =
      QString::fromStdString("Cannot update: there is no firmware image " + image.string() + ".");
  EXPECT_EQ(Button()->toolTip(), why);
  // Drops the start-up traffic, so the check below covers what follows the click.
  bus.Log().Clear();
  chooser.answers = {std::nullopt};  // the user cancels the chooser
  Button()->click();
  EXPECT_EQ(chooser.asked, 1u);
  EXPECT_EQ(Button()->text(), "Cannot update: image file missing");
  EXPECT_EQ(Button()->toolTip(), why);
  EXPECT_TRUE(Button()->isEnabled());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::SendFeature}).empty());
  // The failed attempt must not leave an empty file at the missing path.
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);
}

TEST_F(UpdaterWindow, EmptyImageSendsNothing) {
  bus.Add({});
  // An empty file gets its own caption, different from that of a missing file or one too short for
  // a record. Cancelling the chooser leaves that reason on the button.
  Load({});
  bus.Log().Clear();
  chooser.answers = {std::nullopt};
  Button()->click();
  EXPECT_EQ(Button()->text(), "Cannot update: image file empty");
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::SendFeature}).empty());
}

TEST_F(UpdaterWindow, SerialNumberBoxIsMarkedWhenItsTextCannotBeSent) {
  bus.Add({});
  Load();
  bus.Log().Clear();
  auto* sn = Find<QLineEdit>("SN");
  // The third character lies outside ASCII and within the first six, the part that would be sent.
  sn->setText(QStringLiteral("QV\u00e901"));
  Find<QPushButton>("SetSN")->click();
  EXPECT_TRUE(sn->property("invalid").toBool());
  EXPECT_EQ(sn->toolTip(),
            "The first six characters must be printable ASCII (letters, digits, punctuation, space).");
  EXPECT_EQ(sn->accessibleDescription(), sn->toolTip());
  // Stricter than the other tests: no request of any kind may reach the device, not merely no
  // feature report.
  EXPECT_TRUE(bus.Log().All().empty());

  // Nine characters, of which the first six, QV1234, are sent. Valid text must also clear the mark
  // left by the previous attempt.
  sn->setText(QStringLiteral("QV1234XYZ"));
  Find<QPushButton>("SetSN")->click();
  EXPECT_FALSE(sn->property("invalid").toBool());
  EXPECT_FALSE(sn->isEnabled());  // while the flow runs
  Settle();
  EXPECT_TRUE(sn->isEnabled());
  EXPECT_EQ(Caption("lblSerialNumber"), " QV1234");
  const auto sent = bus.Log().SentReports();
  ASSERT_EQ(sent.size(), 1u);
  // Bytes 3 to 8 are the ASCII codes of Q, V, 1, 2, 3 and 4. The 0x00 after them shows that the
  // surplus XYZ was cut off.
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 10),
            (Bytes{0x00, 0x53, 0x4E, 0x51, 0x56, 0x31, 0x32, 0x33, 0x34, 0x00}));
}

TEST_F(UpdaterWindow, ForceBootloaderThenUpgrade) {
  bus.Add({});
  Load();
  Find<QPushButton>("Command2")->click();
  Settle();
  EXPECT_TRUE(Button()->isEnabled());
  EXPECT_EQ(Caption("lblProduct"), " Quorvel GPS Clock Bootloader");
  bus.Log().Clear();
  // steps is kept, so the next Tick compares its caption with that of the last step of the
  // bootloader switch.
  captions.clear();
  Button()->click();
  Settle();
  EXPECT_EQ(captions, (std::vector<std::string>{"Updating firmware...", "Finishing..."}));
  EXPECT_EQ(window->ExitStatus(), 0);
}

TEST_F(UpdaterWindow, CloseInAWaitEndsTheWaitAndTheWindow) {
  const auto id = bus.Add({});
  Load();
  Button()->click();
  EXPECT_FALSE(window->close());  // waits for the flow's next round
  EXPECT_TRUE(window->isVisible());
  Settle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->Session().LastOutcome(), core::updater::Outcome::Cancelled);
  EXPECT_EQ(window->ExitStatus(), 1);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
  EXPECT_EQ(bus.Log().SentReports().size(), 1u);  // the switch report only
}

TEST_F(UpdaterWindow, CloseDuringTheTransferTakesEffectWhenItEnds) {
  bus.Add(InBootloader());
  Load();
  Button()->click();
  while (window->Session().View().recordsSent < 2) Tick();
  // Asked for after at least two records, the close must not cut the image short: the remaining
  // records still go out before the window disappears.
  EXPECT_FALSE(window->close());
  Settle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->Session().View().recordsSent, 5u);
  EXPECT_EQ(bus.Log().SentReports().size(), 6u);  // the pre-transfer and all 5 records
}

TEST_F(UpdaterWindow, TimedUnplugMidTransferIsRecoveredByASecondRunWithTheState) {
  // Start-up 200 ms, the bootloader's search 220 ms, then a record every 4 ms
  // (202 records: about 800 ms).
  auto config = InBootloader();
  config.events = {{std::chrono::milliseconds(500), sim::TimedEvent::Kind::ConfiguredUnplug, 0}};
  const auto id = bus.Add(config);
  Load(SimImage(0x119, 200));
  Button()->click();
  Settle();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Button()->text().left(7).toStdString(), "Record ");
  EXPECT_GT(window->Session().View().recordsSent, 0u);
  EXPECT_LT(window->Session().View().recordsSent, 202u);
  EXPECT_EQ(window->ExitStatus(), 1);
  EXPECT_FALSE(bus.IsPlugged(id));
  const auto state = testing_support::WriteFile("window_state.json", {});
  std::string error;
  ASSERT_TRUE(sim::SaveSimulationState(state, bus, error)) << error;

  std::vector<sim::DeviceConfig> devices{config};
  ASSERT_TRUE(sim::LoadSimulationState(state, devices, error)) << error;
  platform::ManualClock clock2;
  sim::SimBus bus2(clock2);
  const auto again = bus2.Add(devices[0]);
  updater::frmMain second({bus2, clock2, image, chooser});
  second.Load();
  second.RunFlowToEnd();
  EXPECT_EQ(second.findChild<QLabel*>(QStringLiteral("lblProduct"))->text().toStdString(),
            " Quorvel GPS Clock Bootloader");
  second.UpgradeClick();
  second.RunFlowToEnd();
  EXPECT_EQ(second.ExitStatus(), 0);
  EXPECT_EQ(bus2.Current(again).firmwareVersion, 0x119);
}

TEST_F(UpdaterWindow, TheTimerDrivesTheWholeUpdateThroughTheEventLoop) {
  auto config = InBootloader();
  config.reenumerationMs = 0;
  config.recordWriteMs = 0;
  const auto id = bus.Add(config);
  image = testing_support::WriteFile("timer.bin", SimImage(0x119, 3));
  window = std::make_unique<updater::frmMain>(updater::frmMain::Services{bus, clock, image, chooser});
  window->Load();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Timer()->isActive(); }, 10000));
  EXPECT_EQ(Caption("lblSerialNumber"), " SIM001");
  QTest::mouseClick(Button(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
  EXPECT_EQ(window->ExitStatus(), 0);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
}

TEST_F(UpdaterWindow, ClosingWhileIdleClosesTheLink) {
  const auto id = bus.Add({});
  Load();
  // The link opened by the start-up search stays open while the window is idle, so closing has to
  // release it.
  EXPECT_EQ(bus.OpenHandles(id), 1u);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(bus.OpenHandles(id), 0u);
  // Closing without having started an update is not a failure, unlike closing during a wait, which
  // gives 1.
  EXPECT_EQ(window->ExitStatus(), 0);
}

}  // namespace
