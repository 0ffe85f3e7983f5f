/*
 * Drives the main window against a simulated bus and checks which device it opens, what its
 * controls show and which of them a user can reach. A test usually puts its devices on the bus,
 * calls Load(), then reads widgets by object name along with the session, the timer and the flags
 * held by the fixture. Changes made to the bus after Load() reach the window through Poll(),
 * whereas key presses and clicks take effect at once. The device list, the open handle and the
 * status line are checked together, since they have to agree.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "gui/window_capture.h"
#include "hid/device_identity.h"
#include "support/window_fixture.h"

namespace {

using sim::RequestKind;
using testing_support::WindowTest;

// Only the serial is set; a test that needs a locked device or another product id changes that
// field before adding the device to the bus.
sim::DeviceConfig Device(std::string serial) {
  sim::DeviceConfig device;
  device.serialNumber = std::move(serial);
  return device;
}

TEST_F(WindowTest, StartsNarrowAndEmptyWithoutADevice) {
  Load();
  EXPECT_EQ(window->windowTitle(), "Quorvel Configuration");
  EXPECT_EQ(window->width(), 318);
  EXPECT_EQ(window->height(), 555);
  EXPECT_EQ(Find<QPushButton>("Advanced")->text(), "Advanced  >>>");
  EXPECT_FALSE(Find<QGroupBox>("Frame1")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("SerNo")->count(), 0);
  EXPECT_FALSE(Find<QComboBox>("SerNo")->isEnabled());
  EXPECT_EQ(Find<QLabel>("StatusLine")->text(), "No device attached.");
  EXPECT_TRUE(Timer().isActive());
  // Without a device the timer stands at 50 after Load(); the tests below read 250 after the user
  // switches devices and after a device is lost.
  EXPECT_EQ(Timer().interval(), 50);
  EXPECT_FALSE(Flags().SettingsLoaded);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowTest, OneDeviceIsListedSelectedAndOpenedWithTheListDisabled) {
  bus.Add(Device("ONLY1"));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentText(), "ONLY1");
  // A single entry leaves nothing to choose, so the list is disabled although the device is open;
  // with two entries it is enabled.
  EXPECT_FALSE(list->isEnabled());
  EXPECT_TRUE(session.Connected());
  EXPECT_TRUE(Find<QGroupBox>("Frame1")->isEnabled());
  EXPECT_EQ(Find<QLabel>("StatusLine")->text(), "");
}

TEST_F(WindowTest, TwoDevicesOpenTheSecondAndSwitchingOpensTheOther) {
  const auto first = bus.Add(Device("FIRST"));
  const auto second = bus.Add(Device("SECOND"));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), "FIRST");
  EXPECT_EQ(list->currentText(), "SECOND");
  EXPECT_TRUE(list->isEnabled());
  // Counting handles shows more than Connected() does: exactly one on the selected device, and
  // none left on the one passed over.
  EXPECT_EQ(bus.OpenHandles(second), 1u);
  EXPECT_EQ(bus.OpenHandles(first), 0u);

  // The key moves the closed list from row 1 to row 0, and the switch happens within the key
  // event, so no Poll() is needed before the checks.
  QTest::keyClick(list, Qt::Key_Up);  // the user picks FIRST

  EXPECT_EQ(list->currentText(), "FIRST");
  EXPECT_EQ(bus.OpenHandles(first), 1u);
  // Switching has to release the old device as well as open the new one.
  EXPECT_EQ(bus.OpenHandles(second), 0u);
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(Flags().ReconnectRequested);
  EXPECT_TRUE(Timer().isActive());
  EXPECT_EQ(Timer().interval(), 250);
}

// The order matters: LEAVES is selected after Load(), so the test first moves to STAYS, then
// unplugs LEAVES and picks it with no Poll() in between. A poll would rebuild the list without
// LEAVES and leave nothing stale to pick.
TEST_F(WindowTest, PickingADeviceUnpluggedSinceTheScanEmptiesTheFields) {
  bus.Add(Device("STAYS"));
  const auto leaving = bus.Add(Device("LEAVES"));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  QTest::keyClick(list, Qt::Key_Up);  // STAYS
  bus.Unplug(leaving);
  QTest::keyClick(list, Qt::Key_Down);  // LEAVES, gone now

  EXPECT_FALSE(session.Connected());
  // The failed open leaves a reconnect requested, unlike the successful switch in the test above,
  // which ends with the flag clear.
  EXPECT_TRUE(Flags().ReconnectRequested);
  EXPECT_FALSE(Find<QWidget>("Out1Freq")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("Frame3")->isEnabled());
}

TEST_F(WindowTest, DeviceWithoutPermissionIsSelectedAndTheStatusLineNamesTheFix) {
  sim::DeviceConfig locked = Device("LOCKED");
  locked.permissionDenied = true;
  bus.Add(locked);
  Load();
  EXPECT_EQ(Find<QComboBox>("SerNo")->currentText(), "LOCKED");
  EXPECT_FALSE(session.Connected());
  const QString status = Find<QLabel>("StatusLine")->text();
  // The status line is searched for three parts, the serial, the cause and the remedy, so the
  // wording around them may change.
  EXPECT_TRUE(status.contains("LOCKED")) << status.toStdString();
  EXPECT_TRUE(status.contains("no permission")) << status.toStdString();
  EXPECT_TRUE(status.contains("udev rule")) << status.toStdString();
  // A device that could not be opened must not have been sent any request.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowTest, BootloaderOnlyDeviceIsNamedInTheStatusLine) {
  sim::DeviceConfig bootloader = Device("BOOT1");
  bootloader.productId = hid::identity::BootloaderProductId;
  bus.Add(bootloader);
  Load();
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("bootloader mode"));
  // The comparison is case-sensitive, so this needs the lower-case program name and not the
  // capitalised word from the window title.
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("quorvel"));
}

TEST_F(WindowTest, AdvancedTogglesTheWidthAndCaption) {
  bus.Add(Device("ADV1"));
  Load();
  auto* advanced = Find<QPushButton>("Advanced");
  QTest::mouseClick(advanced, Qt::LeftButton);
  EXPECT_EQ(window->width(), 630);
  EXPECT_EQ(advanced->text(), "Advanced  <<<");
  QTest::mouseClick(advanced, Qt::LeftButton);
  EXPECT_EQ(window->width(), 318);
  EXPECT_EQ(advanced->text(), "Advanced  >>>");
  // Only the width changes, 318 to 630 and back; the height stays as it was at the start.
  EXPECT_EQ(window->height(), 555);
}

// Out of view a control stays shown for the widgets and the state dump, and
// is offscreen to a screen reader (not showing) with no action; the Advanced
// frame's controls come back when the window widens, the register controls
// below the lower edge never do.
TEST_F(WindowTest, ControlsOutOfViewAreOffscreenWithoutActions) {
  bus.Add(Device("VIEW1"));
  Load();
  struct Case {
    const char* name;
    bool inViewNarrow;
    bool inViewWide;
    bool interactive;  // in view: takes the focus and offers actions
  };
  // Position decides the two view columns: Frame2 starts at x 320, just past the narrow width of
  // 318, and REG lies at y 840, below the height of 555 at either width. LOS and PicSat are in
  // view at both widths but only show a state, so they offer no action.
  const Case cases[] = {
      {"Out1Freq", true, true, true}, {"SerNo", true, true, true},    {"Advanced", true, true, true},
      {"LOS", true, true, false},     {"PicSat", true, true, false},  {"Frame2", false, true, false},
      {"Enc1", false, true, true},    {"OUT1EN", false, true, true},  {"OUT1ID", false, true, true},
      {"N31", false, true, true},     {"Label12", false, true, true}, {"SetFreq", false, true, true},
      {"REG", false, false, true},    {"DATA", false, false, true},   {"WriteRegister", false, false, true},
  };
  // The third pass narrows the window again, which proves that controls lose their actions and
  // focus on the way back and not just at the start.
  for (const bool wide : {false, true, false}) {
    // Clicks only when the width differs from the one wanted: no click in the first pass, one in
    // the second and one in the third.
    if (wide != (window->width() == 630)) QTest::mouseClick(Find<QPushButton>("Advanced"), Qt::LeftButton);
    // Taken after the click, so the dump describes the width under test.
    const QJsonArray dumped = gui::WindowState(*window)["controls"].toArray();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? " wide" : " narrow"));
      const bool inView = wide ? c.inViewWide : c.inViewNarrow;
      QWidget* control = Find<QWidget>(c.name);
      EXPECT_TRUE(control->isVisible());
      const auto entry = std::find_if(dumped.begin(), dumped.end(), [&](const QJsonValue& value) {
        return value.toObject()["objectName"].toString() == QLatin1String(c.name);
      });
      // Has to stop the test here, because the entry is dereferenced next.
      ASSERT_NE(entry, dumped.end());
      EXPECT_TRUE(entry->toObject()["visible"].toBool());
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      ASSERT_NE(accessible, nullptr);
      // Being out of view is reported as offscreen only; the control must not count as hidden.
      EXPECT_FALSE(accessible->state().invisible);
      EXPECT_EQ(accessible->state().offscreen, !inView);
      QAccessibleActionInterface* actions = accessible->actionInterface();
      // The interface exists even for a control with nothing to offer; it is the list of names
      // that is empty.
      ASSERT_NE(actions, nullptr);
      // Enc1 in the narrow window is out of view, so its list must be empty; when wide it is in
      // view and interactive, so the list must hold something. LOS stays empty at both widths.
      EXPECT_EQ(actions->actionNames().isEmpty(), !(inView && c.interactive))
          << actions->actionNames().join(',').toStdString();
      // Focus follows the same condition as the actions, so the Tab key cannot land on a control
      // the user cannot see.
      EXPECT_EQ(control->focusPolicy() == Qt::NoFocus, !(inView && c.interactive));
    }
  }
}

TEST_F(WindowTest, UnpluggedDeviceIsDroppedAndFoundAgainByTheTimer) {
  const auto id = bus.Add(Device("PLUG1"));
  Load();
  // Establishes that the device was open, so that the later loss of the connection means
  // something.
  ASSERT_TRUE(session.Connected());
  bus.Unplug(id);
  Poll();
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(Timer().interval(), 250);
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("No device"));

  // The same id returns, and one poll is enough to find, open and read the device without any
  // action by the user.
  bus.Replug(id);
  Poll();
  EXPECT_TRUE(session.Connected());
  EXPECT_TRUE(Flags().SettingsLoaded);
}

}  // namespace
