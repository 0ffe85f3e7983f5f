// The simulated GPS receiver: its UBX messages at the CFG-MSG rates, the
// replay of a capture at its two paces, and the timed faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "sim/capture_epochs.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"
#include "sim/ubx_encoder.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct Frame {
  std::uint8_t cls, id;
  Bytes payload;
  std::size_t at;  // where the frame starts in the stream
};

// The stream bytes of the reports in `read` (65 bytes each, bit 7 set).
Bytes StreamOf(const Bytes& read) {
  Bytes stream;
  for (std::size_t at = 0; at + 65 <= read.size(); at += 65) {
    if ((read[at + 2] & 0x80) != 0)
      stream.insert(stream.end(), read.begin() + at + 3, read.begin() + at + 65);
  }
  return stream;
}

// The tests' own frame scan: the checksum-valid frames, the stream searched
// byte by byte for them (real captures hold cut frames and other bytes too).
std::vector<Frame> FramesOf(const Bytes& s) {
  std::vector<Frame> frames;
  for (std::size_t i = 0; i + 8 <= s.size(); ++i) {
    if (s[i] != 0xB5 || s[i + 1] != 0x62) continue;
    const std::size_t length = s[i + 4] | (s[i + 5] << 8);
    if (i + 8 + length > s.size()) continue;
    std::uint8_t a = 0, b = 0;
    for (std::size_t k = i + 2; k < i + 6 + length; ++k) {
      a = static_cast<std::uint8_t>(a + s[k]);
      b = static_cast<std::uint8_t>(b + a);
    }
    if (a != s[i + 6 + length] || b != s[i + 7 + length]) continue;
    frames.push_back({s[i + 2], s[i + 3], Bytes(s.begin() + i + 6, s.begin() + i + 6 + length), i});
    i += 7 + length;
  }
  return frames;
}

Bytes ReadCapture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string GpsCapture(const char* name) {
  return std::string(QUORVEL_SOURCE_DIR) + "/tests/data/gps/" + name;
}

// One input report: when it was emitted, and its stream bytes (bytes 3..
// when bit 7 is set, else none).
struct Report {
  std::chrono::microseconds at;
  Bytes stream;
};

// Whether the reports' stream bytes are the capture's from its start, in
// order and across its end, where a report may end early in zeros only
// right before a NAV-PVT frame of the capture. `delivered`: how many of the
// capture's bytes came.
testing::AssertionResult CaptureInOrder(const std::vector<Report>& reports, const Bytes& capture,
                                        std::size_t& delivered) {
  const auto captured = [&](std::size_t at) { return capture[at % capture.size()]; };
  delivered = 0;
  for (const Report& report : reports) {
    const Bytes& s = report.stream;
    std::size_t i = 0;
    for (; i < s.size() && s[i] == captured(delivered); ++i) ++delivered;
    if (i == s.size()) continue;
    const Bytes next{captured(delivered), captured(delivered + 1), captured(delivered + 2),
                     captured(delivered + 3)};
    if (std::any_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                    [](std::uint8_t b) { return b != 0; }) ||
        next != Bytes{0xB5, 0x62, 0x01, 0x07}) {
      return testing::AssertionFailure()
             << "the report of " << report.at.count() << " us departs from the capture at its byte "
             << delivered % capture.size();
    }
  }
  return testing::AssertionSuccess();
}

// For each NAV-PVT frame in the reports' stream: the time (ms) of the report
// holding its first byte, and whether that is the report's first stream byte.
std::vector<std::pair<std::int64_t, bool>> NavPvtStarts(const std::vector<Report>& reports) {
  Bytes stream;
  std::vector<std::size_t> starts;
  for (const Report& report : reports) {
    starts.push_back(stream.size());
    stream.insert(stream.end(), report.stream.begin(), report.stream.end());
  }
  std::vector<std::pair<std::int64_t, bool>> pvt;
  for (const Frame& f : FramesOf(stream)) {
    if (f.cls != 0x01 || f.id != 0x07) continue;
    const auto r =
        static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), f.at) - starts.begin()) - 1;
    pvt.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(reports[r].at).count(),
                     starts[r] == f.at);
  }
  return pvt;
}

std::int32_t I32(const Bytes& p, std::size_t at) {
  return static_cast<std::int32_t>(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(p[at + 3]) << 24));
}

// Command 8: CFG-MSG for NAV `id` at `rate`.
Bytes CfgMsg(std::uint8_t id, std::uint8_t rate) {
  Bytes report(65, 0);
  const Bytes head{0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, id, rate};
  std::copy(head.begin(), head.end(), report.begin());
  return report;
}

struct GpsStreamTest : ::testing::Test {
  platform::ManualClock clock;
  sim::SimBus bus{clock};
  std::unique_ptr<hid::Device> device;

  void Start(sim::DeviceConfig config = {}) {
    config.gps.startUnixSeconds = 1'767'225'600;  // 2026-01-01 00:00:00 UTC
    const auto id = bus.Add(config);
    device = std::move(bus.Open(bus.Path(id)).device);
    ASSERT_TRUE(device);
  }
  // Replays tests/data/gps/`name` at `solutionsPerSecond`; returns the capture.
  Bytes StartPacedReplay(const char* name, double solutionsPerSecond) {
    sim::DeviceConfig config;
    config.ubxReplayFile = GpsCapture(name);
    config.ubxReplaySolutionsPerSecond = solutionsPerSecond;
    Start(config);
    return ReadCapture(config.ubxReplayFile);
  }
  // Reads every report as it is emitted, for `duration`.
  std::vector<Report> RunReports(std::chrono::milliseconds duration) {
    std::vector<Report> reports;
    for (auto t = 0ms; t < duration; t += 10ms) {
      clock.Advance(10ms);
      Bytes buffer(65, 0);
      EXPECT_EQ(device->ReadInputReports(buffer).bytes, 65u);
      reports.push_back(
          {clock.Now(), (buffer[2] & 0x80) != 0 ? Bytes(buffer.begin() + 3, buffer.end()) : Bytes{}});
    }
    return reports;
  }
  // Reads every 100 ms for `duration`, so that no report is lost.
  Bytes Run(std::chrono::milliseconds duration) {
    Bytes all;
    for (auto t = 0ms; t < duration; t += 100ms) {
      clock.Advance(100ms);
      Bytes buffer(34000, 0);
      const auto read = device->ReadInputReports(buffer);
      all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.bytes));
    }
    return all;
  }
};

TEST(UbxEncoder, FrameWithFletcherChecksum) {
  EXPECT_EQ(sim::UbxFrame(0x0A, 0x04, {}), (Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}));
}

TEST_F(GpsStreamTest, SilentUntilAMessageIsSwitchedOn) {
  Start();
  const Bytes read = Run(1s);
  ASSERT_FALSE(read.empty());
  for (std::size_t at = 0; at < read.size(); at += 65) EXPECT_EQ(read[at + 2] & 0x80, 0);
}

TEST_F(GpsStreamTest, MessagesAtTheirRatesOfTenSolutionsASecond) {
  Start();
  for (const Bytes& report : {CfgMsg(0x07, 10), CfgMsg(0x22, 20), CfgMsg(0x30, 5)}) {
    ASSERT_TRUE(device->SendFeatureReport(report).ok);
  }
  const auto frames = FramesOf(StreamOf(Run(4s)));
  int pvt = 0, clockMessages = 0, svinfo = 0;
  for (const Frame& f : frames) {
    ASSERT_EQ(f.cls, 0x01);
    if (f.id == 0x07) {
      ++pvt;
      EXPECT_EQ(f.payload.size(), 92u);
      EXPECT_EQ(f.payload[11], 0x37);  // date, time, fully resolved
      EXPECT_EQ(f.payload[20], 3);     // 3D fix
      EXPECT_EQ(I32(f.payload, 28), 514'778'000);
      EXPECT_EQ(I32(f.payload, 24), -15'000);
      EXPECT_EQ(I32(f.payload, 16) % 100'000'000, 0);  // a whole 100 ms
    } else if (f.id == 0x22) {
      ++clockMessages;
      EXPECT_EQ(f.payload.size(), 20u);
    } else if (f.id == 0x30) {
      ++svinfo;
      EXPECT_EQ(f.payload[4], 12);
      EXPECT_EQ(f.payload.size(), 8u + 12u * 12u);
    } else {
      ADD_FAILURE() << "unexpected id " << int(f.id);
    }
  }
  // 40 solutions: every 10th, 20th and 5th.
  EXPECT_EQ(pvt, 4);
  EXPECT_EQ(clockMessages, 2);
  EXPECT_EQ(svinfo, 8);
}

TEST_F(GpsStreamTest, FirstSolutionCarriesTheStartTime) {
  clock.Advance(1h);  // the device's time counts from when it was added
  Start();
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 1)).ok);
  const auto frames = FramesOf(StreamOf(Run(200ms)));
  ASSERT_FALSE(frames.empty());
  const Bytes& p = frames.front().payload;
  // 2026-01-01 00:00:00.0: year EA 07, month 1, day 1, 00:00:00, 0 ns.
  EXPECT_EQ((Bytes(p.begin() + 4, p.begin() + 11)), (Bytes{0xEA, 0x07, 1, 1, 0, 0, 0}));
  EXPECT_EQ(I32(p, 16), 0);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(I32(frames[1].payload, 16), 100'000'000);
}

// Started at a part of a second (as a simulation started now is), the
// receiver still solves on whole tenths of a UTC second, and sends each
// solution when its time has come, not before and not a solution late.
class GpsStreamStartFraction : public GpsStreamTest,
                               public ::testing::WithParamInterface<std::chrono::microseconds> {};

TEST_P(GpsStreamStartFraction, SolutionsFallOnWholeTenthsOfUtcAndAreSentWhenDue) {
  sim::DeviceConfig config;
  config.gps.startFraction = GetParam();
  Start(config);
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 1)).ok);
  Bytes stream;
  std::size_t solutions = 0;  // frames judged so far
  for (auto t = 10ms; t <= 2s; t += 10ms) {
    clock.Advance(10ms);
    Bytes buffer(34000, 0);
    const auto read = device->ReadInputReports(buffer);
    buffer.resize(read.bytes);
    const Bytes more = StreamOf(buffer);
    stream.insert(stream.end(), more.begin(), more.end());
    const std::vector<Frame> frames = FramesOf(stream);
    for (; solutions < frames.size(); ++solutions) {
      const Bytes& p = frames[solutions].payload;
      EXPECT_EQ(I32(p, 16) % 100'000'000, 0);
      // UTC since 2026-01-01 00:00:00 against the start's UTC plus the device
      // time of the read that completed the frame.
      const auto utc =
          std::chrono::seconds(p[8] * 3600 + p[9] * 60 + p[10]) +
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(I32(p, 16)));
      const auto now = GetParam() + std::chrono::duration_cast<std::chrono::microseconds>(t);
      EXPECT_LE(utc, now);
      EXPECT_GT(utc, now - 100ms);
    }
  }
  EXPECT_GE(solutions, 18u);
}

INSTANTIATE_TEST_SUITE_P(Fractions, GpsStreamStartFraction,
                         ::testing::Values(std::chrono::microseconds(0), std::chrono::microseconds(437'000),
                                           std::chrono::microseconds(950'250)));

// NAV-TIMEGPS: the GPS week (2026-01-01 is in week 2399, from Sunday
// 2025-12-28), the time of week of the same solution as NAV-PVT's, and the
// leap seconds; at rate 10, on whole UTC seconds.
TEST_F(GpsStreamTest, TimeGpsCarriesTheWeekOfEachWholeSecondsSolution) {
  sim::DeviceConfig config;
  config.gps.startFraction = 437ms;
  Start(config);
  for (const Bytes& report : {CfgMsg(0x07, 10), CfgMsg(0x20, 10)})
    ASSERT_TRUE(device->SendFeatureReport(report).ok);
  const auto frames = FramesOf(StreamOf(Run(3s)));
  std::vector<std::int32_t> pvtTow, timeGpsTow;
  for (const Frame& f : frames) {
    if (f.id == 0x07) {
      EXPECT_EQ(I32(f.payload, 16), 0);  // a whole second
      pvtTow.push_back(I32(f.payload, 0));
    } else if (f.id == 0x20) {
      ASSERT_EQ(f.payload.size(), 16u);
      timeGpsTow.push_back(I32(f.payload, 0));
      EXPECT_EQ(I32(f.payload, 4), 0);  // fTOW
      EXPECT_EQ(f.payload[8] | (f.payload[9] << 8), 2399);
      EXPECT_EQ(f.payload[10], 18);    // GPS - UTC, s
      EXPECT_EQ(f.payload[11], 0x07);  // TOW, week and leap seconds valid
    } else {
      ADD_FAILURE() << "unexpected id " << int(f.id);
    }
  }
  ASSERT_GE(timeGpsTow.size(), 2u);
  EXPECT_EQ(timeGpsTow, pvtTow);
  // 00:00:01 UTC on Thursday is 4 days and 19 s of GPS time into the week.
  EXPECT_EQ(timeGpsTow.front(), 4 * 86'400'000 + 19'000);
}

TEST_F(GpsStreamTest, RateZeroStopsAMessage) {
  Start();
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 1)).ok);
  EXPECT_FALSE(FramesOf(StreamOf(Run(1s))).empty());
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 0)).ok);
  Run(200ms);  // what was queued before drains
  EXPECT_TRUE(FramesOf(StreamOf(Run(1s))).empty());
}

TEST_F(GpsStreamTest, NoFixBeforeTheFixTime) {
  sim::DeviceConfig config;
  config.gps.fixAfter = 2s;
  Start(config);
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 10)).ok);
  const auto frames = FramesOf(StreamOf(Run(3s)));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].payload[11], 0x00);
  EXPECT_EQ(frames[0].payload[20], 0);
  EXPECT_EQ(frames[2].payload[11], 0x37);
}

TEST_F(GpsStreamTest, ReplaysACaptureAt2000BytesASecond) {
  const std::string capture = GpsCapture("ublox-aek-4t.ubx");
  const Bytes bytes = ReadCapture(capture);
  ASSERT_EQ(bytes.size(), 5037u);
  sim::DeviceConfig config;
  config.ubxReplayFile = capture;
  Start(config);
  ASSERT_TRUE(device->SendFeatureReport(CfgMsg(0x07, 0)).ok);  // changes nothing in a replay
  // About 2000 bytes a second in whole reports: from the first report at
  // 10 ms to 1 s, 1980 bytes are due, 31 reports of 62 bytes, the file's first 1922.
  const Bytes stream = StreamOf(Run(1s));
  ASSERT_EQ(stream.size(), 31u * 62u);
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes.begin()));
  // After the end of the file it starts again.
  const Bytes later = StreamOf(Run(3s));
  EXPECT_NE(std::search(later.begin(), later.end(), bytes.begin(), bytes.begin() + 64), later.end());
}

// Epochs start at whole, checksum-valid NAV-PVT frames only: not at one that
// is another frame's payload, nor at a broken or a cut one.
TEST(NavPvtOffsets, WholeValidFramesOnly) {
  const Bytes pvt = sim::UbxFrame(0x01, 0x07, Bytes(92, 0x11));  // 100 bytes
  Bytes broken = pvt;
  broken.back() ^= 0xFF;
  Bytes capture{'$', 'G'};
  for (const Bytes& piece :
       {pvt, sim::UbxFrame(0x0A, 0x04, pvt), broken, pvt, Bytes(pvt.begin(), pvt.end() - 1)})
    capture.insert(capture.end(), piece.begin(), piece.end());
  // At 2 the first, 102 the one inside (108 bytes), 210 the broken one, 310,
  // and the cut one at 410.
  EXPECT_EQ(sim::NavPvtOffsets(capture), (std::vector<std::size_t>{2, 310}));
}

// A replay paced in solutions: one epoch (a NAV-PVT and what follows up to
// the next) due every 1/N s from the first report at 10 ms, each epoch
// short enough to be sent before the next is due.
struct PacedCase {
  const char* name;
  const char* capture;
  double solutionsPerSecond;
  std::chrono::milliseconds run;  // longer than a pass of the capture
};

void PrintTo(const PacedCase& c, std::ostream* os) {
  *os << c.name;
}

class PacedReplay : public GpsStreamTest, public ::testing::WithParamInterface<PacedCase> {};

TEST_P(PacedReplay, EachNavPvtStartsAReportWhenItsEpochIsDue) {
  const PacedCase& c = GetParam();
  const Bytes capture = StartPacedReplay(c.capture, c.solutionsPerSecond);
  ASSERT_FALSE(capture.empty());
  const auto reports = RunReports(c.run);
  std::size_t delivered = 0;
  EXPECT_TRUE(CaptureInOrder(reports, capture, delivered));
  EXPECT_GT(delivered, capture.size());  // past the wrap
  // NAV-PVT j (j >= 1; the first follows the bytes before it) opens the
  // first report at or after 10 ms + j / N s, for every j due 20 ms before
  // the end (a NAV-PVT takes two reports).
  std::vector<std::pair<std::int64_t, bool>> expected;
  for (int j = 1;; ++j) {
    const double due = 10 + j * 1000 / c.solutionsPerSecond;
    if (due > static_cast<double>(c.run.count()) - 20) break;
    expected.emplace_back(static_cast<std::int64_t>(std::ceil(due / 10)) * 10, true);
  }
  auto starts = NavPvtStarts(reports);
  ASSERT_FALSE(starts.empty());
  starts.erase(starts.begin());
  EXPECT_EQ(starts, expected);
}

INSTANTIATE_TEST_SUITE_P(Captures, PacedReplay,
                         ::testing::Values(
                             // 29 epochs a pass, 358 to 914 bytes.
                             PacedCase{"FourASecond", "ublox-zed-f9p-hp.ubx", 4, 8000ms},
                             // Its longest epoch takes 150 ms, just within a period of 153.8 ms.
                             PacedCase{"SixAndAHalfASecond", "ublox-zed-f9p-hp.ubx", 6.5, 5000ms},
                             // 1706 bytes before its first NAV-PVT, NMEA between the frames, a
                             // frame cut off at the end: 7 epochs a pass, twice round.
                             PacedCase{"TwoASecondWithAHeadAndACutEnd", "ublox8-uniqid-monhw.ubx", 2, 8000ms},
                             // 39 epochs a pass, a period that is no whole number of reports.
                             PacedCase{"ThreeASecond", "pygpsdata-MIXED.log", 3, 14000ms}),
                         [](const auto& row) { return std::string(row.param.name); });

// Due faster than the reports carry them (358 bytes at least every 20 ms,
// 62 bytes a report every 10 ms): every report is full, nothing is lost.
TEST_F(GpsStreamTest, PacedReplayBehindItsPaceFillsEveryReport) {
  const Bytes capture = StartPacedReplay("ublox-zed-f9p-hp.ubx", 50);
  const auto reports = RunReports(3s);
  std::size_t delivered = 0;
  EXPECT_TRUE(CaptureInOrder(reports, capture, delivered));
  EXPECT_EQ(delivered, reports.size() * 62);
  EXPECT_GT(delivered, capture.size());
}

// Nobody has the device open for 10 s: the replay goes on from where it was.
// The epoch due since 1.01 s starts at once and the next (due before that
// one started) right behind it, in the reports that follow; then the pace
// counts on from 11.01 s: the 40 epochs of the silence are not made up.
TEST_F(GpsStreamTest, PacedReplayGoesOnAfterASilenceWithoutABurst) {
  const Bytes capture = StartPacedReplay("ublox-zed-f9p-hp.ubx", 4);
  auto reports = RunReports(1s);
  device.reset();
  clock.Advance(10s);
  device = std::move(bus.Open(bus.Path(0)).device);
  ASSERT_TRUE(device);
  const auto after = RunReports(1s);
  reports.insert(reports.end(), after.begin(), after.end());
  std::size_t delivered = 0;
  EXPECT_TRUE(CaptureInOrder(reports, capture, delivered));
  using Starts = std::vector<std::pair<std::int64_t, bool>>;
  EXPECT_EQ(NavPvtStarts(reports), (Starts{{10, true},
                                           {260, true},
                                           {510, true},
                                           {760, true},
                                           {11010, true},
                                           {11060, false},
                                           {11260, true},
                                           {11510, true},
                                           {11760, true}}));
}

TEST(TimedEvents, UnplugReplugAndStatusFlagsAtTheirTimes) {
  platform::ManualClock clock;
  sim::SimBus bus{clock};
  sim::DeviceConfig config;
  config.events = {{1005ms, sim::TimedEvent::Kind::StatusFlags, 0x03},
                   {2s, sim::TimedEvent::Kind::Unplug, 0},
                   {3s, sim::TimedEvent::Kind::Replug, 0}};
  const auto id = bus.Add(config);
  auto device = std::move(bus.Open(bus.Path(id)).device);
  Bytes buffer(34000, 0);
  clock.Advance(990ms);
  ASSERT_EQ(device->ReadInputReports(buffer).bytes, 64u * 65u);  // the queue keeps 64
  EXPECT_EQ(buffer[63 * 65 + 2], 0x00);
  clock.Advance(20ms);  // 1.01 s: the report of 1.0 s has the flags of before 1.005 s
  Bytes two(130, 0);
  ASSERT_EQ(device->ReadInputReports(two).bytes, 130u);
  EXPECT_EQ(two[2], 0x00);
  EXPECT_EQ(two[65 + 2], 0x03);
  clock.Advance(1s);
  EXPECT_FALSE(device->ReadInputReports(buffer).ok);
  EXPECT_TRUE(bus.Enumerate().empty());
  clock.Advance(1s);
  ASSERT_EQ(bus.Enumerate().size(), 1u);
  EXPECT_FALSE(device->ReadInputReports(buffer).ok);  // the handle of before stays dead
  auto again = std::move(bus.Open(bus.Path(id)).device);
  ASSERT_TRUE(again);
  clock.Advance(10ms);
  ASSERT_EQ(again->ReadInputReports(buffer).bytes, 65u);
  EXPECT_EQ(buffer[2], 0x03);
}

}  // namespace
