// The GPS status as a keyboard or screen-reader user meets it: the values in
// the labels' accessible names, the two label actions by key and by the
// accessibility action Press, the chart's description.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "gps_ui/gps_doubles.h"
#include "gps_ui/gps_window.h"

namespace {

using config::window::frmMain;

// Runs the real main window on fake maps and a fake system clock. It starts narrow, with the two
// labels out of view, so a test that needs their actions calls Widen first, and one that needs a
// position ticks until HasFix.
class GpsAccess : public gps_ui_test::GpsWindowTest {
 protected:
  void SetUp() override {
    AddDevice();
    window = std::make_unique<frmMain>(frmMain::Services{session, prompter, clock, &maps, &systemClock});
    window->Load();
  }
  // The window holds the addresses of maps and systemClock, which are destroyed before the members
  // of the base class. Without this reset the window, which lives there, would outlast them.
  void TearDown() override { window.reset(); }

  // An empty map address stands for no position yet.
  bool HasFix() { return !Gps().MapUrl().empty(); }
  void Widen() { QTest::mouseClick(Find<QPushButton>("Advanced"), Qt::LeftButton); }
  QAccessibleInterface* Accessible(const char* name) {
    return QAccessible::queryAccessibleInterface(Find<QWidget>(name));
  }
  QStringList Actions(const char* name) { return Accessible(name)->actionInterface()->actionNames(); }
  // Calls the action directly, as a screen reader would, without asking whether the label offers
  // it. That lets a test press a label that is out of view.
  void Press(const char* name) {
    Accessible(name)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }

  gps_ui_test::FakeMaps maps;
  gps_ui_test::FakeSystemClock systemClock;
};

TEST_F(GpsAccess, ThePositionAndTimeLabelsSayTheirValues) {
  // Until values arrive the names say what the labels are for; afterwards they equal the visible
  // text.
  EXPECT_EQ(Accessible("Label12")->text(QAccessible::Name), "GPS coordinates");
  EXPECT_EQ(Accessible("Label13")->text(QAccessible::Name), "UTC time");
  ASSERT_TRUE(TickUntil([&] { return HasFix(); }));
  const QString position = Accessible("Label12")->text(QAccessible::Name);
  EXPECT_TRUE(position.startsWith("Position: 51.4778000, -0.0015000, 45.0")) << position.toStdString();
  EXPECT_EQ(position, Find<QLabel>("Label12")->text());
  const QString time = Accessible("Label13")->text(QAccessible::Name);
  // The last digit of the seconds is left open, as the time shown depends on how many ticks the
  // fix took.
  EXPECT_TRUE(time.startsWith("UTC: 2026.01.01 00:00:0")) << time.toStdString();
  EXPECT_EQ(time, Find<QLabel>("Label13")->text());
}

TEST_F(GpsAccess, TheLabelsAreInTheAdvancedFramesTabOrderWhileInView) {
  EXPECT_EQ(Find<QWidget>("Label12")->focusPolicy(), Qt::NoFocus);  // narrow: out of view
  EXPECT_EQ(Find<QWidget>("Label13")->focusPolicy(), Qt::NoFocus);
  Widen();
  window->activateWindow();
  // Keyboard focus needs an active window; without this wait the Tab keys below could go nowhere.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Starts on the control just before Label12 in the tab order, so one Tab must reach Label12 and
  // the next Label13.
  Find<QWidget>("SetFreq")->setFocus();
  auto* position = Find<QWidget>("Label12");
  const QImage unfocused = position->grab().toImage();
  for (const char* next : {"Label12", "Label13"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Stops the test here, since a null focus widget would be dereferenced on the next line.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    // The label with the focus shows a focus frame.
    EXPECT_EQ(position->grab().toImage() != unfocused, position->hasFocus()) << next;
  }
}

TEST_F(GpsAccess, SpaceOrEnterDoesWhatTheClickDoes) {
  ASSERT_TRUE(TickUntil([&] { return HasFix(); }));
  Widen();
  auto* position = Find<QLabel>("Label12");
  auto* time = Find<QLabel>("Label13");
  std::size_t opened = 0;
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QTest::keyClick(position, key);
    // The count rises by exactly one for each key, which also catches a key that acts twice.
    EXPECT_EQ(maps.opened.size(), ++opened);
    // Clears the frame first; otherwise the box drawn for the previous key would pass for the one
    // this key has to draw.
    time->setFrameStyle(QFrame::NoFrame);
    QTest::keyClick(time, key);
    EXPECT_TRUE(Gps().SetTimeRequested());
    EXPECT_EQ(time->frameStyle(), QFrame::Box | QFrame::Plain);
  }
  ASSERT_FALSE(maps.opened.empty());
  EXPECT_EQ(maps.opened.back(), "https://www.google.com/maps/search/?api=1&query=51.4778,-0.0015");
  // An ordinary letter must not open the map.
  QTest::keyClick(position, Qt::Key_A);
  EXPECT_EQ(maps.opened.size(), opened);
}

TEST_F(GpsAccess, PressActsOnceAndOnlyInView) {
  // With a fix there is a map address to open, so the lack of any effect below is due to the
  // narrow window and not to missing data.
  ASSERT_TRUE(TickUntil([&] { return HasFix(); }));
  EXPECT_TRUE(Actions("Label12").isEmpty());  // narrow: out of view
  Press("Label12");
  Press("Label13");
  EXPECT_TRUE(maps.opened.empty());
  EXPECT_FALSE(Gps().SetTimeRequested());

  Widen();
  EXPECT_EQ(Actions("Label12"), QStringList{QAccessibleActionInterface::pressAction()});
  EXPECT_EQ(Actions("Label13"), QStringList{QAccessibleActionInterface::pressAction()});
  Press("Label12");
  EXPECT_EQ(maps.opened.size(), 1u);
  Press("Label13");
  EXPECT_TRUE(Gps().SetTimeRequested());
  EXPECT_EQ(Find<QLabel>("Label13")->frameStyle(), QFrame::Box | QFrame::Plain);
}

// Each line of the description names a bar the chart shows, in the bar's colour.
TEST_F(GpsAccess, TheChartsDescriptionFollowsItsBars) {
  ASSERT_TRUE(TickUntil([&] { return AnyBarShowsData(); }));
  const QString description = Accessible("PicSat")->text(QAccessible::Description);
  QStringList lines = description.split('\n');
  ASSERT_FALSE(lines.isEmpty());
  // Takes the summary off the list, so what remains is one line for each bar shown.
  const QString summary = lines.takeFirst();
  const QRegularExpressionMatch count =
      QRegularExpression("^(\\d+) of (\\d+) satellites used$").match(summary);
  ASSERT_TRUE(count.hasMatch()) << summary.toStdString();

  int shown = 0;
  // A height of 2 is that of a channel without data; other heights count as a bar shown. All 32
  // channels are looked at, so a bar missing from the description is noticed as well.
  for (int i = 0; i < 32; ++i) shown += Chart()->BarAt(i).rect.height != 2 ? 1 : 0;
  EXPECT_EQ(count.captured(2).toInt(), shown);
  ASSERT_EQ(lines.size(), shown) << description.toStdString();
  int used = 0;
  for (const QString& line : lines) {
    const QRegularExpressionMatch bar =
        QRegularExpression("^Channel (\\d+): (\\d+) dB-Hz, (used|not used)$").match(line);
    ASSERT_TRUE(bar.hasMatch()) << line.toStdString();
    const bool isUsed = bar.captured(3) == "used";
    used += isUsed ? 1 : 0;
    // The channel number in the text is also the index of the bar: green means used, grey not
    // used.
    EXPECT_EQ(Chart()->BarAt(bar.captured(1).toInt()).colour,
              isUsed ? QColor(0, 176, 0) : QColor(128, 128, 128))
        << line.toStdString();
  }
  // The used count in the summary must agree with the lines below it, not just with the chart.
  EXPECT_EQ(count.captured(1).toInt(), used);
  EXPECT_EQ(Find<QWidget>("PicSat")->toolTip(), "Satellites signal to noise ratio, dB\n" + description);
}

}  // namespace
