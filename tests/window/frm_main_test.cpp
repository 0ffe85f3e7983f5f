#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "hid/device_identity.h"
#include "support/window_fixture.h"

namespace {

using sim::RequestKind;
using testing_support::WindowTest;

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
  EXPECT_EQ(bus.OpenHandles(second), 1u);
  EXPECT_EQ(bus.OpenHandles(first), 0u);

  QTest::keyClick(list, Qt::Key_Up);  // the user picks FIRST

  EXPECT_EQ(list->currentText(), "FIRST");
  EXPECT_EQ(bus.OpenHandles(first), 1u);
  EXPECT_EQ(bus.OpenHandles(second), 0u);
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(Flags().ReconnectRequested);
  EXPECT_TRUE(Timer().isActive());
  EXPECT_EQ(Timer().interval(), 250);
}

TEST_F(WindowTest, PickingADeviceUnpluggedSinceTheScanEmptiesTheFields) {
  bus.Add(Device("STAYS"));
  const auto leaving = bus.Add(Device("LEAVES"));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  QTest::keyClick(list, Qt::Key_Up);  // STAYS
  bus.Unplug(leaving);
  QTest::keyClick(list, Qt::Key_Down);  // LEAVES, gone now

  EXPECT_FALSE(session.Connected());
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
  EXPECT_TRUE(status.contains("LOCKED")) << status.toStdString();
  EXPECT_TRUE(status.contains("no permission")) << status.toStdString();
  EXPECT_TRUE(status.contains("udev rule")) << status.toStdString();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowTest, BootloaderOnlyDeviceIsNamedInTheStatusLine) {
  sim::DeviceConfig bootloader = Device("BOOT1");
  bootloader.productId = hid::identity::BootloaderProductId;
  bus.Add(bootloader);
  Load();
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("bootloader mode"));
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
  EXPECT_EQ(window->height(), 555);
}

TEST_F(WindowTest, UnpluggedDeviceIsDroppedAndFoundAgainByTheTimer) {
  const auto id = bus.Add(Device("PLUG1"));
  Load();
  ASSERT_TRUE(session.Connected());
  bus.Unplug(id);
  Poll();
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(Timer().interval(), 250);
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("No device"));

  bus.Replug(id);
  Poll();
  EXPECT_TRUE(session.Connected());
  EXPECT_TRUE(Flags().SettingsLoaded);
}

}  // namespace
