// The GPS status in the real window on the simulated device: a live fix,
// the chart, the indicators, a loss and the reconnection, the clock drift.
#include "gps_ui/gps_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <cstdlib>

#include "config/gps/gps_panel.h"
#include "config/gps/satellite_chart.h"

namespace {

using namespace std::chrono_literals;
using config::gps::SatelliteChart;
using gps_ui_test::GpsWindowTest;
using sim::RequestKind;

TEST_F(GpsWindowTest, ShowsALiveFixAndTheChart) {
  AddDevice();
  Load();
  auto* position = Find<QLabel>("Label12");
  auto* time = Find<QLabel>("Label13");
  EXPECT_EQ(position->text(), "GPS coordinates");
  EXPECT_EQ(time->text(), "UTC time");
  ASSERT_TRUE(TickUntil([&] { return position->text() != "GPS coordinates"; }));
  EXPECT_TRUE(position->text().startsWith("Position: 51.4778000, -0.0015000, 45.0"))
      << position->text().toStdString();
  EXPECT_TRUE(time->text().startsWith("UTC: 2026.01.01 00:00:0")) << time->text().toStdString();
  EXPECT_EQ(Gps().MapUrl(), "https://www.google.com/maps/search/?api=1&query=51.4778,-0.0015");
  EXPECT_EQ(Find<QLabel>("LOS")->text(), "GPS signal OK");
  EXPECT_EQ(Find<QLabel>("LOL")->text(), "PLL lock OK");
  ASSERT_TRUE(TickUntil([&] { return AnyBarShowsData(); }));
  EXPECT_EQ(Timer().interval(), 10);
}

TEST_F(GpsWindowTest, TheMapHostIsASetting) {
  AddDevice();
  window = std::make_unique<config::window::frmMain>(
      config::window::frmMain::Services{session, prompter, clock, nullptr, nullptr, "maps.example.org:8443"});
  window->Load();
  ASSERT_TRUE(TickUntil([&] { return !Gps().MapUrl().empty(); }));
  EXPECT_EQ(Gps().MapUrl(), "https://maps.example.org:8443/maps/search/?api=1&query=51.4778,-0.0015");
}

TEST_F(GpsWindowTest, TimedUnplugDropsTheBarsAndTheWindowReconnects) {
  sim::DeviceConfig config;
  config.events = {{2500ms, sim::TimedEvent::Kind::Unplug, 0}, {4s, sim::TimedEvent::Kind::Replug, 0}};
  const auto id = AddDevice(config);
  Load();
  ASSERT_TRUE(TickUntil([&] { return AnyBarShowsData(); }));
  ASSERT_TRUE(Find<QGroupBox>("TimecodeFrame")->isVisible());
  ASSERT_TRUE(TickUntil([&] { return !session.Connected(); }));
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(Chart()->BarAt(i).rect, (core::gps::BarRect{static_cast<float>(8 * i + 1), 64, 7, 2})) << i;
    EXPECT_EQ(Chart()->BarAt(i).colour, QColor(0, 0, 0)) << i;
  }
  auto* lol = Find<QLabel>("LOL");
  EXPECT_TRUE(lol->isVisible());
  EXPECT_EQ(lol->palette().color(QPalette::Window), QColor(255, 96, 96));
  EXPECT_FALSE(Find<QGroupBox>("TimecodeFrame")->isVisible());
  EXPECT_EQ(Timer().interval(), 250);
  EXPECT_FALSE(bus.IsPlugged(id));

  ASSERT_TRUE(TickUntil([&] { return session.Connected(); }));
  EXPECT_TRUE(Flags().SettingsLoaded);
  EXPECT_TRUE(Find<QGroupBox>("TimecodeFrame")->isVisible());
  // The bars keep their black until data arrives again.
  EXPECT_EQ(Chart()->BarAt(0).colour, QColor(0, 0, 0));
  ASSERT_TRUE(TickUntil([&] { return AnyBarShowsData(); }));
}

TEST_F(GpsWindowTest, IndicatorsFollowTimedStatusChanges) {
  sim::DeviceConfig config;
  config.statusFlags = 0x03;
  config.events = {{500ms, sim::TimedEvent::Kind::StatusFlags, 0x02},
                   {1s, sim::TimedEvent::Kind::StatusFlags, 0}};
  AddDevice(config);
  Load();
  auto* los = Find<QLabel>("LOS");
  auto* lol = Find<QLabel>("LOL");
  ASSERT_TRUE(TickUntil([&] { return !los->text().isEmpty() && clock.Now() > 100ms; }));
  EXPECT_EQ(los->text(), "No GPS signal");
  EXPECT_EQ(lol->text(), "No PLL lock");
  ASSERT_TRUE(TickUntil([&] { return los->text() == "GPS signal OK"; }));
  EXPECT_EQ(lol->text(), "No PLL lock");
  ASSERT_TRUE(TickUntil([&] { return lol->text() == "PLL lock OK"; }));
  EXPECT_EQ(lol->palette().color(QPalette::Window), QColor(192, 255, 192));
}

TEST_F(GpsWindowTest, ReplayedClockDriftGoesToTheDeviceAndTheSettingsAreReadAgain) {
  sim::DeviceConfig config;
  const char* data = std::getenv("QUORVEL_TESTDATA");
  ASSERT_NE(data, nullptr) << "QUORVEL_TESTDATA is not set";
  config.ubxReplayFile = std::string(data) + "/gps/ublox-aek-4t.ubx";
  const auto id = AddDevice(config);
  Load();
  auto drifts = [&] {
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& report : Sent()) {
      if (report.size() > 1 && report[1] == 11) sent.push_back(report);
    }
    return sent;
  };
  ASSERT_TRUE(TickUntil([&] { return !drifts().empty(); }, 5s));
  // NAV-CLOCK of the capture: drift -627 ns/s (0xFD8D), accuracy 348 ps/s.
  const auto report = drifts().front();
  ASSERT_EQ(report.size(), 65u);
  EXPECT_EQ((std::vector<std::uint8_t>(report.begin(), report.begin() + 5)),
            (std::vector<std::uint8_t>{0x00, 0x0B, 0x8D, 0xFD, 0x00}));
  EXPECT_EQ(bus.Model(id).ClockDrift(), -627);
  EXPECT_EQ(Gps().LastClockDrift(), -627);
  // The settings read that follows ends with the three CFG-MSG commands again.
  const auto sent = Sent();
  EXPECT_EQ(sent.back()[1], 8);
  EXPECT_EQ(sent.back()[7], 0x07);
}

TEST_F(GpsWindowTest, ATickThatFallsDueInsideAPollIsSkipped) {
  AddDevice();
  Load();
  bus.SetLogEmptyInputReads(true);
  bool insideTick = false;
  int nestedTicks = 0;
  bool skipped = false;
  for (int i = 0; i < 400 && !skipped; ++i) {
    // Posted now, it runs only where the window lets its events run: inside
    // the tick, while the satellite bars are drawn.
    QTimer::singleShot(0, window.get(), [&] {
      if (!insideTick) return;
      ++nestedTicks;
      Poll();
    });
    clock.Advance(10ms);
    const auto readsBefore = bus.Log().Only({RequestKind::ReadInput}).size();
    insideTick = true;
    Poll();
    insideTick = false;
    if (nestedTicks > 0) {
      EXPECT_EQ(bus.Log().Only({RequestKind::ReadInput}).size(), readsBefore + 1);
      skipped = true;
    }
  }
  EXPECT_TRUE(skipped) << "no tick ran inside a poll";
}

// Reports of one or two bytes have no status byte: the indicators keep the
// captions they start with. From three bytes on, byte 2 of the first report
// drives them.
struct LengthCase {
  std::size_t length;
  const char* los;
  const char* lol;
};
class InputReportLength : public GpsWindowTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(InputReportLength, DecidesWhetherTheIndicatorsChange) {
  sim::DeviceConfig config;
  config.inputReportLength = GetParam().length;
  config.statusFlags = 0x00;  // signal and lock both fine
  AddDevice(config);
  Load();
  ASSERT_TRUE(TickUntil([&] {
    for (const sim::Request& read : bus.Log().Only({RequestKind::ReadInput})) {
      if (read.ok && read.bytes.size() >= 3 * GetParam().length) return true;
    }
    return false;
  }));
  EXPECT_EQ(Find<QLabel>("LOS")->text().toStdString(), GetParam().los);
  EXPECT_EQ(Find<QLabel>("LOL")->text().toStdString(), GetParam().lol);
}

INSTANTIATE_TEST_SUITE_P(Lengths, InputReportLength,
                         ::testing::Values(LengthCase{1, "No GPS signal", "No PLL lock"},
                                           LengthCase{2, "No GPS signal", "No PLL lock"},
                                           LengthCase{3, "GPS signal OK", "PLL lock OK"}),
                         [](const auto& row) { return "Length" + std::to_string(row.param.length); });

TEST_F(GpsWindowTest, AReadWithNothingQueuedChangesNothing) {
  AddDevice();
  Load();
  ASSERT_TRUE(session.Connected());
  // The reports queued during the readback's pauses, taken past the window.
  std::vector<std::uint8_t> queued(34000);
  ASSERT_TRUE(session.ReadInputReports(queued).ok);
  bus.SetLogEmptyInputReads(true);
  const std::size_t readsBefore = bus.Log().Only({RequestKind::ReadInput}).size();
  QSignalSpy handedOn(window->findChild<config::link::LinkPanel*>(),
                      &config::link::LinkPanel::InputReportsRead);
  Poll();  // no time has passed: no report queued
  const auto reads = bus.Log().Only({RequestKind::ReadInput});
  ASSERT_EQ(reads.size(), readsBefore + 1);
  EXPECT_TRUE(reads.back().ok);
  EXPECT_TRUE(reads.back().bytes.empty());
  EXPECT_EQ(Timer().interval(), 50);
  EXPECT_EQ(handedOn.count(), 0);
  EXPECT_TRUE(session.Connected());

  clock.Advance(10ms);
  Poll();  // reports now: the interval follows them
  EXPECT_EQ(Timer().interval(), 10);
  EXPECT_EQ(handedOn.count(), 1);
  Poll();  // nothing new: stays as it is
  EXPECT_EQ(Timer().interval(), 10);
  EXPECT_EQ(handedOn.count(), 1);
}

// The window is closed where the decoder lets window events run, in the
// middle of a tick. The close's three rate-0 messages are the last the device
// receives, whatever else ran in the same pause (the user's "Read again" too)
// and after the window is gone.
class CloseInsideATick : public GpsWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseInsideATick, LeavesTheRateZeroMessagesLast) {
  const bool readAgainAfterTheClose = GetParam();
  const auto id = AddDevice();
  Load();
  bool insideTick = false;
  bool closed = false;
  for (int i = 0; i < 400 && !closed; ++i) {
    QTimer::singleShot(0, window.get(), [&] {
      if (!insideTick || closed) return;
      closed = true;
      window->close();
      if (readAgainAfterTheClose) window->findChild<QAction*>(QStringLiteral("ReadAgain"))->trigger();
    });
    clock.Advance(10ms);
    insideTick = true;
    Poll();
    insideTick = false;
  }
  ASSERT_TRUE(closed) << "no close ran inside a tick";
  for (int i = 0; i < 5; ++i) {
    clock.Advance(10ms);
    Poll();
  }
  window.reset();

  const auto& all = bus.Log().All();
  ASSERT_GE(all.size(), 4u);
  const std::vector<sim::Request> last(all.end() - 4, all.end());
  // Command 8, CFG-MSG of class 1 with rate 0: NAV-SVINFO, NAV-CLOCK, NAV-PVT.
  const auto head = [](const sim::Request& request) {
    return std::vector<std::uint8_t>(
        request.bytes.begin(),
        request.bytes.begin() + std::min<std::ptrdiff_t>(9, std::ssize(request.bytes)));
  };
  EXPECT_EQ(head(last[0]), (std::vector<std::uint8_t>{0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x00}))
      << bus.Log().ToString();
  EXPECT_EQ(head(last[1]), (std::vector<std::uint8_t>{0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 0x00}));
  EXPECT_EQ(head(last[2]), (std::vector<std::uint8_t>{0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x00}));
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(last[static_cast<std::size_t>(k)].kind, RequestKind::SendFeature) << k;
  EXPECT_EQ(last[3].kind, RequestKind::Close);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
  for (const auto& [message, rate] : bus.Model(id).MessageRates()) {
    EXPECT_EQ(rate, 0) << int(message.first) << " " << int(message.second);
  }
}

INSTANTIATE_TEST_SUITE_P(Then, CloseInsideATick, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "ReadAgain" : "Nothing"; });

}  // namespace
