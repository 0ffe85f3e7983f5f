// The device the user picks in SerNo, among devices that cannot all be
// opened, and what the status line says about the devices it cannot use.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "support/window_fixture.h"

namespace {

using testing_support::WindowTest;

sim::DeviceConfig Device(std::optional<std::string> serial, bool permissionDenied = false) {
  sim::DeviceConfig device;
  device.serialNumber = std::move(serial);
  device.permissionDenied = permissionDenied;
  return device;
}

// Picks the entry `row` in the open list, as a user's click does.
void ClickEntry(QComboBox* list, int row) {
  QAbstractItemView* view = list->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(row, 0)).center());
}

TEST_F(WindowTest, ADeviceThatCanBeOpenedCanBePickedBesideOneThatCannot) {
  bus.Add(Device("OPENS"));
  bus.Add(Device("LOCKED", true));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  ASSERT_EQ(list->currentText(), "LOCKED");  // the last one listed
  ASSERT_FALSE(session.Connected());

  // The user opens the list and points at the first entry while the timer
  // rebuilds the list: the entry pointed at stays the one a release picks.
  list->showPopup();
  QAbstractItemView* view = list->view();
  view->setCurrentIndex(view->model()->index(0, 0));  // as the pointer's hover does
  Poll();
  Poll();
  ASSERT_TRUE(view->isVisible()) << "the rebuilds closed the open list";
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(view->currentIndex().row(), 0);
  ClickEntry(list, 0);

  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(list->currentText(), "OPENS");
  EXPECT_EQ(Find<QLabel>("StatusLine")->text(), "");
  Poll();
  EXPECT_EQ(list->currentText(), "OPENS");
}

TEST_F(WindowTest, ThePickedSerialStaysSelectedAcrossRebuildsWhileAttached) {
  const auto first = bus.Add(Device("FIRST", true));
  bus.Add(Device("SECOND", true));
  Load();
  auto* list = Find<QComboBox>("SerNo");
  list->showPopup();
  ClickEntry(list, 0);
  ASSERT_EQ(list->currentText(), "FIRST");
  Poll();
  Poll();
  EXPECT_EQ(list->currentText(), "FIRST");
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("FIRST"));

  // Gone: the list falls back to the last device listed.
  bus.Unplug(first);
  Poll();
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentText(), "SECOND");
  EXPECT_TRUE(Find<QLabel>("StatusLine")->text().contains("SECOND"));
}

TEST_F(WindowTest, AClockWithoutASerialNumberIsSaidToBeIgnored) {
  bus.Add(Device(std::nullopt));
  Load();
  EXPECT_EQ(Find<QComboBox>("SerNo")->count(), 0);
  EXPECT_EQ(Find<QLabel>("StatusLine")->text(),
            "A device without a serial number is attached; it is ignored.");
}

TEST_F(WindowTest, ALongSerialIsElidedInTheStatusLineAndWholeInItsTooltip) {
  const std::string serial = "ABCDEFGHIJKLMNOPQRSTUVWXYZ<b>0123456789abcdefghijk";  // 50 characters
  bus.Add(Device(serial, true));
  Load();
  auto* line = Find<QLabel>("StatusLine");
  const QString text = line->text();
  EXPECT_FALSE(text.contains(QString::fromStdString(serial))) << text.toStdString();
  EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();  // the ellipsis
  EXPECT_TRUE(text.startsWith("Device ABC")) << text.toStdString();
  for (const QString& word : text.split(' ')) {
    EXPECT_LE(line->fontMetrics().horizontalAdvance(word), line->width()) << word.toStdString();
  }
  EXPECT_EQ(line->textFormat(), Qt::PlainText);
  EXPECT_EQ(
      line->toolTip(),
      "<p>Device ABCDEFGHIJKLMNOPQRSTUVWXYZ&lt;b&gt;0123456789abcdefghijk is attached, but you have no "
      "permission to open it. Install the udev rule that comes with this program (see its README), then "
      "unplug and replug the device.</p>");
}

}  // namespace
