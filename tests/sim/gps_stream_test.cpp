// The simulated GPS receiver: its UBX messages at the CFG-MSG rates, the
// replay of a capture, and the timed faults.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"
#include "sim/ubx_encoder.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct Frame {
  std::uint8_t cls, id;
  Bytes payload;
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

// The tests' own frame scan: the stream holds whole frames and zero padding.
std::vector<Frame> FramesOf(const Bytes& s) {
  std::vector<Frame> frames;
  for (std::size_t i = 0; i + 8 <= s.size();) {
    if (s[i] != 0xB5 || s[i + 1] != 0x62) {
      ++i;
      continue;
    }
    const std::size_t length = s[i + 4] | (s[i + 5] << 8);
    if (i + 8 + length > s.size()) break;
    frames.push_back({s[i + 2], s[i + 3], Bytes(s.begin() + i + 6, s.begin() + i + 6 + length)});
    i += 8 + length;
  }
  return frames;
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
  const std::string capture = std::string(QUORVEL_SOURCE_DIR) + "/tests/data/gps/ublox-aek-4t.ubx";
  std::ifstream file(capture, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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
