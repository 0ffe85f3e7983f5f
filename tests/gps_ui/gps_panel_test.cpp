// The GPS panel on its own: literal input reports in through the GPS stream,
// captions, chart bars, settings reads and clock calls out, against test
// doubles. (That the poller sends the drifts the stream passes on is the
// poller's test.)
#include "config/gps/gps_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "config/gps/satellite_chart.h"
#include "config/widgets/action_label.h"
#include "core/gps/gps_stream.h"
#include "gps/nav_payloads.h"
#include "gps_ui/gps_doubles.h"
#include "platform/clock.h"

namespace {

using config::gps::GpsPanel;
using config::gps::SatelliteChart;
using gps_test::Bytes;
using gps_test::Frame;
using namespace gps_ui_test;

// Three leading bytes, of which byte 2 is the status, leave 62 for the stream.
constexpr std::size_t kReport = 65;

// Input reports of 65 bytes with status byte `flags` carrying `stream`.
Bytes Reports(const Bytes& stream, std::uint8_t flags = 0x80) {
  Bytes read;
  // The at == 0 test makes an empty stream still give one report, which lets a test send a status
  // byte alone. A 100-byte frame gives two reports: 62 bytes in the first, 38 in the second, then
  // zeros.
  for (std::size_t at = 0; at == 0 || at < stream.size(); at += kReport - 3) {
    Bytes report(kReport, 0);
    report[2] = flags;
    for (std::size_t i = 0; i < kReport - 3 && at + i < stream.size(); ++i) report[3 + i] = stream[at + i];
    read.insert(read.end(), report.begin(), report.end());
  }
  return read;
}

// Validity 0x07 gives a valid time; with 0x03 the panel shows the time as unknown and leaves the
// clock alone.
Bytes Pvt(std::uint8_t validity, std::int32_t nanoseconds = 0) {
  return Frame(0x01, 0x07, gps_test::PvtPayload(validity, nanoseconds));
}
Bytes Clock(std::int32_t drift, std::uint32_t accuracy) {
  return Frame(0x01, 0x22, gps_test::ClockPayload(drift, accuracy));
}
Bytes TimeUtc(std::int32_t nanoseconds) {
  return Frame(0x01, 0x21, gps_test::TimeUtcPayload(nanoseconds));
}
// Each entry is channel, flags, C/N0 in dB-Hz and elevation. The elevation is a signed byte, so
// 0xFB is -5 degrees.
Bytes SvInfo(const std::vector<std::array<std::uint8_t, 4>>& entries) {
  return Frame(0x01, 0x30, gps_test::SvInfoPayload(entries));
}

// The device's side: whether one is connected, the command-11 payloads of
// the drifts the stream passes on, the settings reads the panel asks for,
// and the window's search.
struct FakeDevice {
  bool connected = true;
  bool searching = false;
  std::vector<std::array<std::uint8_t, 2>> drifts;
  int reads = 0;
};

class GpsPanelTest : public ::testing::Test {
 protected:
  GpsPanelTest() {
    chart.setGeometry(0, 0, 261, 68);
    chart.SetUp();
    panel = std::make_unique<GpsPanel>(GpsPanel::Controls{.LOS = &los,
                                                          .LOL = &lol,
                                                          .Label12 = &label12,
                                                          .Label13 = &label13,
                                                          .chart = &chart,
                                                          .status = &status},
                                       GpsPanel::Services{maps, systemClock, clock, [this] { Yield(); },
                                                          [this] { return device.searching; }});
    QObject::connect(panel.get(), &GpsPanel::SettingsReadWanted, [this] { ++device.reads; });
  }

  // One read of reports as the poller takes it and hands it on.
  void Show(std::span<const std::uint8_t> read) {
    const core::gps::StreamRead taken =
        gpsStream.Feed({read, kReport}, device.connected, {separator, "www.google.com"});
    for (const core::gps::StreamMessage& message : taken.messages) {
      if (message.clockDrift) device.drifts.push_back(core::gps::ClockDriftPayload(*message.clockDrift));
    }
    panel->ShowRead(taken);
  }
  void Feed(const Bytes& stream, std::uint8_t flags = 0x80) { Show(Reports(stream, flags)); }
  // The window's yield lets its events run; most tests only count them.
  void Yield() {
    ++yields;
    if (eventsInYields) QCoreApplication::processEvents();
  }

  QLabel los, lol, statusLine;
  config::widgets::ActionLabel label12, label13;
  config::widgets::StatusLine status{&statusLine, nullptr};
  SatelliteChart chart;
  FakeDevice device;
  FakeMaps maps;
  FakeSystemClock systemClock;
  platform::ManualClock clock;
  int yields = 0;
  bool eventsInYields = false;
  char separator = '.';
  core::gps::GpsStream gpsStream;
  // Declared last so that it is destroyed first: it holds pointers to the labels, chart and status
  // line and references to the doubles above.
  std::unique_ptr<GpsPanel> panel;
};

// The 2-pixel stub of bar i at left 8 i + 1 on the bottom of the 66-pixel chart.
core::gps::BarRect Stub(int i) {
  return {static_cast<float>(8 * i + 1), 64, 7, 2};
}

QColor Background(const QLabel& label) {
  return label.palette().color(QPalette::Window);
}

// Counts the events of one type that a widget receives.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget& widget, QEvent::Type type) : m_type(type) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == m_type) ++count;
    return false;
  }

 private:
  QEvent::Type m_type;
};

TEST_F(GpsPanelTest, IndicatorsFollowTheFirstReport) {
  Show(Reports({}, 0x03));
  EXPECT_EQ(los.text(), "No GPS signal");
  EXPECT_EQ(lol.text(), "No PLL lock");
  EXPECT_EQ(Background(los), QColor(255, 96, 96));
  EXPECT_EQ(Background(lol), QColor(255, 96, 96));
  Show(Reports({}, 0x80));
  EXPECT_EQ(los.text(), "GPS signal OK");
  EXPECT_EQ(lol.text(), "PLL lock OK");
  EXPECT_EQ(Background(los), QColor(192, 255, 192));
  EXPECT_EQ(Background(lol), QColor(192, 255, 192));
}

// A read comes every 10 ms, most with the status of the one before: those
// repaint no indicator. After a loss has turned LOL red, the same status
// shows it again.
TEST_F(GpsPanelTest, RepeatedStatusRepaintsNothingAndALossIsShownOver) {
  los.show();
  lol.show();
  Show(Reports({}, 0x80));
  QCoreApplication::processEvents();
  EventCounter losPaints(los, QEvent::Paint);
  EventCounter lolPaints(lol, QEvent::Paint);
  Show(Reports({}, 0x80));
  QCoreApplication::processEvents();
  EXPECT_EQ(losPaints.count + lolPaints.count, 0);
  panel->OnLinkLost();
  EXPECT_EQ(Background(lol), QColor(255, 96, 96));
  Show(Reports({}, 0x80));
  EXPECT_EQ(Background(lol), QColor(192, 255, 192));
  EXPECT_EQ(lol.text(), "PLL lock OK");
  Show(Reports({}, 0x81));
  EXPECT_EQ(los.text(), "No GPS signal");
  EXPECT_EQ(Background(los), QColor(255, 96, 96));
}

TEST_F(GpsPanelTest, ReadShorterThanAReportShowsTheStatusAndFeedsNothing) {
  Bytes read{0x00, 0x00, 0x82};
  const Bytes pvt = Pvt(0x07);
  read.insert(read.end(), pvt.begin(), pvt.end());  // 3 + 100 bytes: more than a report's worth
  read.resize(kReport - 1);
  Show(read);
  EXPECT_EQ(los.text(), "GPS signal OK");
  EXPECT_EQ(lol.text(), "No PLL lock");
  EXPECT_TRUE(label12.text().isEmpty());
}

TEST_F(GpsPanelTest, PositionAndTimeCaptionsInACommaLocale) {
  separator = ',';
  Feed(Pvt(0x07));
  EXPECT_EQ(label12.text(), "Position: -33,9000000, 151,2000000, 45,678");
  EXPECT_EQ(label13.text(), "UTC: 2024.03.05 07:08:09");
  // The separator reaches the caption only. The URL keeps points, since a comma parts latitude
  // from longitude there, and drops trailing zeros.
  EXPECT_EQ(panel->MapUrl(), "https://www.google.com/maps/search/?api=1&query=-33.9,151.2");
  Feed(Pvt(0x03));
  EXPECT_EQ(label13.text(), "UTC: unknown");
  EXPECT_TRUE(systemClock.calls.empty());  // nobody asked for the clock
}

// The click puts a box round the label that stays until the next valid time; the request itself
// outlives the box and sets the clock again at later fixes.
TEST_F(GpsPanelTest, AClickOnTheTimeSetsTheClockAtEveryValidFix) {
  QTest::mouseClick(&label13, Qt::LeftButton);
  EXPECT_TRUE(panel->SetTimeRequested());
  EXPECT_EQ(label13.frameStyle(), QFrame::Box | QFrame::Plain);
  Feed(Pvt(0x03));  // not valid: border and clock stay
  EXPECT_EQ(label13.frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_TRUE(systemClock.calls.empty());
  // 1'500'000 ns is 1.5 ms, rounded to 2 ms, hence the .002 in the expected time.
  Feed(Pvt(0x07, 1'500'000));
  EXPECT_EQ(label13.frameStyle(), QFrame::NoFrame);
  ASSERT_EQ(systemClock.calls.size(), 1u);
  // 2024-03-05 07:08:09.002 UTC, asking the user for authorisation.
  EXPECT_EQ(systemClock.calls[0].unixMicroseconds, 1'709'622'489'002'000);
  EXPECT_TRUE(systemClock.calls[0].interactive);
  Feed(Pvt(0x07));  // still pending: not asked again
  EXPECT_EQ(systemClock.calls.size(), 1u);
  // Ends the open call. The fix fed before this was dropped, not queued; only the next one makes
  // the second call.
  systemClock.Finish(true);
  Feed(Pvt(0x07));
  EXPECT_EQ(systemClock.calls.size(), 2u);
  EXPECT_EQ(systemClock.calls[1].unixMicroseconds, 1'709'622'489'000'000);
}

// 999'500'000 ns rounds to 1000 ms, which does not fit a millisecond field of 0 to 999. Such a fix
// sets no clock, yet it still takes the border away.
TEST_F(GpsPanelTest, AThousandMillisecondsLeavesTheClock) {
  panel->TimeClick();
  Feed(Pvt(0x07, 999'500'000));
  EXPECT_TRUE(systemClock.calls.empty());
  EXPECT_EQ(label13.frameStyle(), QFrame::NoFrame);
}

TEST_F(GpsPanelTest, AClockThatCannotBeSetSaysWhyAndStopsAsking) {
  panel->TimeClick();
  Feed(Pvt(0x07));
  systemClock.Finish(false, "you have no permission to change the system time");
  EXPECT_EQ(statusLine.text(),
            "The PC clock could not be set from GPS: you have no permission to change the system time.");
  // A refusal cancels the request, so later fixes do not bring the prompt back until the user
  // clicks again.
  EXPECT_FALSE(panel->SetTimeRequested());
  Feed(Pvt(0x07));
  EXPECT_EQ(systemClock.calls.size(), 1u);
  // Another click tries again; success clears the message.
  panel->TimeClick();
  Feed(Pvt(0x07));
  systemClock.Finish(true);
  EXPECT_TRUE(statusLine.text().isEmpty());
}

TEST_F(GpsPanelTest, TimeUtcSetsTheClockUnaskedAndWithoutAPrompt) {
  Feed(TimeUtc(-400'000));
  ASSERT_EQ(systemClock.calls.size(), 1u);
  // 2007-12-23 23:11:24.030 UTC
  EXPECT_EQ(systemClock.calls[0].unixMicroseconds, 1'198'451'484'030'000);
  EXPECT_FALSE(systemClock.calls[0].interactive);
  systemClock.Finish(false, "you have no permission to change the system time");
  EXPECT_TRUE(statusLine.text().isEmpty());  // unasked: no message
  Feed(TimeUtc(600'000));
  EXPECT_EQ(systemClock.calls.size(), 1u);
}

TEST_F(GpsPanelTest, ClockDriftIsSentAndTheSettingsReadAgain) {
  Feed(Clock(-100, 499));
  ASSERT_EQ(device.drifts.size(), 1u);
  // The drift goes out as a little-endian 16-bit value: -100 is 0xFF9C, sent as 9C FF.
  EXPECT_EQ(device.drifts[0], (std::array<std::uint8_t, 2>{0x9C, 0xFF}));
  EXPECT_EQ(device.reads, 1);
  Feed(Clock(9000, 500));  // accuracy 500: ignored
  EXPECT_EQ(device.drifts.size(), 1u);
  // 9000 is limited to 7500, or 0x1D4C, sent as 4C 1D. The limited value is also the one stored as
  // the last drift.
  Feed(Clock(9000, 10));
  EXPECT_EQ(device.drifts.back(), (std::array<std::uint8_t, 2>{0x4C, 0x1D}));
  EXPECT_EQ(panel->LastClockDrift(), 7500);
}

// The limit does not apply here: with no device the 9000 is stored as it came, where a connected
// one leaves 7500.
TEST_F(GpsPanelTest, WithoutADeviceTheDriftIsOnlyStored) {
  device.connected = false;
  Feed(Clock(9000, 10));
  EXPECT_TRUE(device.drifts.empty());
  EXPECT_EQ(device.reads, 0);
  EXPECT_EQ(panel->LastClockDrift(), 9000);
}

// The drift itself is sent at once; only the read is put off. The panel catches up at the first
// reports fed after the search ends, and does so once, so the last feed adds no second read.
TEST_F(GpsPanelTest, TheSettingsReadWaitsForTheSearchToEnd) {
  device.searching = true;
  Feed(Clock(100, 10));
  EXPECT_EQ(device.drifts.size(), 1u);
  EXPECT_EQ(device.reads, 0);
  Feed({});
  EXPECT_EQ(device.reads, 0);
  device.searching = false;
  Feed({});
  EXPECT_EQ(device.reads, 1);
  Feed({});
  EXPECT_EQ(device.reads, 1);
}

TEST_F(GpsPanelTest, SatelliteBarsAboveTheHorizon) {
  const int sh = chart.InnerHeight();
  ASSERT_EQ(sh, 66);  // 68 less the panel frame's line above and below
  Feed(SvInfo({{3, 0x01, 45, 30}, {5, 0x00, 60, 10}, {40, 0x01, 45, 30}, {7, 0x01, 45, 0xFB}}));
  EXPECT_EQ(chart.BarAt(3).colour, QColor(0, 176, 0));
  // (66 - 1) * 45 / 60 + 1 = 49.75 high, on the bottom edge.
  EXPECT_EQ(chart.BarAt(3).rect, (core::gps::BarRect{25, 16.25f, 7, 49.75f}));
  EXPECT_EQ(chart.BarAt(5).colour, QColor(128, 128, 128));
  EXPECT_EQ(chart.BarAt(5).rect, (core::gps::BarRect{41, 0, 7, 66}));
  // Elevation -5: the bar stays a grey set-up stub.
  EXPECT_EQ(chart.BarAt(7).rect, (core::gps::BarRect{57, 64, 7, 2}));
  EXPECT_EQ(chart.BarAt(7).colour, QColor(128, 128, 128));
  EXPECT_EQ(yields, 3);  // after each of the two bars, and once at the end
}

// NAV-SVINFO repeats most bars as they stand: those schedule no repaint of
// the chart (the yields between the bars stay).
TEST_F(GpsPanelTest, RepeatedBarsRepaintNothing) {
  chart.show();
  Feed(SvInfo({{3, 0x01, 45, 30}, {5, 0x00, 60, 10}}));
  QCoreApplication::processEvents();
  EventCounter paints(chart, QEvent::Paint);
  Feed(SvInfo({{3, 0x01, 45, 30}, {5, 0x00, 60, 10}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(paints.count, 0);
  EXPECT_EQ(yields, 6);
  Feed(SvInfo({{3, 0x01, 46, 30}, {5, 0x00, 60, 10}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
  EXPECT_EQ(chart.BarAt(3).signal->cno, 46);
}

// The window's events run after each bar of a message, and a repaint due
// then would paint the chart at every bar: the chart is repainted once, at
// the end.
TEST_F(GpsPanelTest, AMessageRepaintsTheChartOnceThoughItsBarsYield) {
  chart.show();
  QCoreApplication::processEvents();
  eventsInYields = true;
  EventCounter paints(chart, QEvent::Paint);
  Feed(SvInfo({{3, 0x01, 45, 30}, {5, 0x00, 60, 10}, {7, 0x01, 40, 20}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
  EXPECT_EQ(yields, 4);
  EXPECT_EQ(chart.BarAt(7).signal->cno, 40);
}

// The grid lines and scale labels are drawn once for each inner size: a
// chart made taller draws them where a chart made at that height does.
TEST(SatelliteChartTest, TheScaleFollowsTheHeight) {
  SatelliteChart resized;
  resized.setGeometry(0, 0, 261, 68);
  resized.SetUp();
  resized.grab();  // draws the scale for 68 pixels
  resized.setGeometry(0, 0, 261, 100);
  resized.SetUp();
  SatelliteChart made;
  made.setGeometry(0, 0, 261, 100);
  made.SetUp();
  EXPECT_EQ(resized.grab().toImage(), made.grab().toImage());
}

TEST_F(GpsPanelTest, ZeroEntriesChangeNothing) {
  Feed(SvInfo({}));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(chart.BarAt(i).rect, Stub(i));
}

TEST_F(GpsPanelTest, ALossLeavesBlackStubsAndASettingsReadTheirSetUpGeometry) {
  Feed(SvInfo({{3, 0x01, 45, 30}}));
  // Hidden first to show that a loss brings the label back as well as turning it red.
  lol.hide();
  panel->OnLinkLost();
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(chart.BarAt(i).rect, Stub(i));
    EXPECT_EQ(chart.BarAt(i).colour, QColor(0, 0, 0));
  }
  EXPECT_FALSE(lol.isHidden());
  EXPECT_EQ(Background(lol), QColor(255, 96, 96));
  Feed(SvInfo({{3, 0x01, 45, 30}}));
  // A settings read resets the geometry but not the colours: bar 3 stays green from the report
  // just fed, bar 4 black from the loss before it.
  panel->OnSettingsRead();
  EXPECT_EQ(chart.BarAt(3).rect, Stub(3));
  EXPECT_EQ(chart.BarAt(3).colour, QColor(0, 176, 0));
  EXPECT_EQ(chart.BarAt(4).colour, QColor(0, 0, 0));
}

TEST_F(GpsPanelTest, AClickOnThePositionOpensTheMapOnceThereIsOne) {
  QTest::mouseClick(&label12, Qt::LeftButton);
  EXPECT_TRUE(maps.opened.empty());
  Feed(Pvt(0x07));
  // The flash waits on the manual clock, so its 50 ms can be measured exactly as a difference in
  // that clock's time.
  const auto before = clock.Now();
  QTest::mouseClick(&label12, Qt::LeftButton);
  EXPECT_EQ(maps.opened,
            (std::vector<std::string>{"https://www.google.com/maps/search/?api=1&query=-33.9,151.2"}));
  EXPECT_EQ(clock.Now() - before, std::chrono::milliseconds(50));  // the border's flash
  EXPECT_EQ(label12.frameStyle(), QFrame::NoFrame);
}

TEST_F(GpsPanelTest, AFrameAcrossTwoReadsIsCompletedByTheSecond) {
  const Bytes reports = Reports(Pvt(0x07));  // 100 bytes: two reports
  ASSERT_EQ(reports.size(), 2 * kReport);
  Show(std::span(reports).first(kReport));
  EXPECT_TRUE(label12.text().isEmpty());
  Show(std::span(reports).last(kReport));
  EXPECT_EQ(label12.text(), "Position: -33.9000000, 151.2000000, 45.678");
}

TEST_F(GpsPanelTest, OnlyTheLeftButtonActs) {
  // A fix comes first so that a map could open: without one the left button would open nothing
  // either.
  Feed(Pvt(0x07));
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(&label12, button);
    QTest::mouseClick(&label13, button);
  }
  EXPECT_TRUE(maps.opened.empty());
  EXPECT_FALSE(panel->SetTimeRequested());
  EXPECT_EQ(label13.frameShape(), QFrame::NoFrame);
  QTest::mouseClick(&label12, Qt::LeftButton);
  QTest::mouseClick(&label13, Qt::LeftButton);
  EXPECT_EQ(maps.opened.size(), 1u);
  EXPECT_TRUE(panel->SetTimeRequested());
}

// The chart's description and tooltip follow the bars that show a signal.
TEST_F(GpsPanelTest, TheChartDescribesTheBarsItShows) {
  const QString head = "Satellites signal to noise ratio, dB";
  EXPECT_EQ(chart.accessibleDescription(), "0 of 0 satellites used");
  EXPECT_EQ(chart.toolTip(), head + "\n0 of 0 satellites used");

  // Channel 40 has no bar, channel 7 is below the horizon; a C/N0 of 0 is never used.
  Feed(SvInfo(
      {{5, 0x00, 60, 10}, {3, 0x01, 45, 30}, {40, 0x01, 45, 30}, {7, 0x01, 45, 0xFB}, {9, 0x01, 0, 4}}));
  // Lines follow the channel number, not the order of the entries, where 5 came before 3. Channel
  // 9 has the used flag but 0 dB-Hz, so it adds to the 3 shown and not to the 1 used.
  EXPECT_EQ(chart.accessibleDescription(),
            "1 of 3 satellites used\n"
            "Channel 3: 45 dB-Hz, used\n"
            "Channel 5: 60 dB-Hz, not used\n"
            "Channel 9: 0 dB-Hz, not used");
  EXPECT_EQ(chart.toolTip(), head + "\n" + chart.accessibleDescription());

  Feed(SvInfo({{5, 0x01, 38, 10}}));  // channel 5 now used; 3 and 9 keep what they showed
  EXPECT_EQ(chart.accessibleDescription(),
            "2 of 3 satellites used\n"
            "Channel 3: 45 dB-Hz, used\n"
            "Channel 5: 38 dB-Hz, used\n"
            "Channel 9: 0 dB-Hz, not used");

  panel->OnSettingsRead();  // stubs again: no signal shown
  EXPECT_EQ(chart.accessibleDescription(), "0 of 0 satellites used");
  // Fills a bar again so that the loss has something to clear; the settings read above has already
  // emptied the description.
  Feed(SvInfo({{3, 0x01, 45, 30}}));
  panel->OnLinkLost();
  EXPECT_EQ(chart.accessibleDescription(), "0 of 0 satellites used");
  EXPECT_EQ(chart.toolTip(), head + "\n0 of 0 satellites used");
}

}  // namespace
