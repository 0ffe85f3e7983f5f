// The poller against a simulated device replaying a capture: what a tick
// reads and hands back, the drift it passes on, and the loss and return of
// the device.
#include "core/session/poller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gps/nav_payloads.h"
#include "gps/ubx_bytes.h"
#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace core::session {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// One pass of the replayed capture: NAV-CLOCK with drift -100 ns/s
// (accuracy 499 ps/s), 9000 with accuracy 500 (too poor to follow), 9000 with
// accuracy 10, and a MON-VER poll, which is forwarded but not decoded.
const Bytes kMonVerPoll{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
const Bytes kCapture = Join({gps_test::Frame(0x01, 0x22, gps_test::ClockPayload(-100, 499)),
                             gps_test::Frame(0x01, 0x22, gps_test::ClockPayload(9000, 500)),
                             gps_test::Frame(0x01, 0x22, gps_test::ClockPayload(9000, 10)), kMonVerPoll});

class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_capture = std::filesystem::temp_directory_path() /
                ("quorvel-poller-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ubx");
    std::ofstream(m_capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(kCapture.data()), static_cast<std::streamsize>(kCapture.size()));
    sim::DeviceConfig config;
    config.ubxReplayFile = m_capture.string();
    config.statusFlags = 0x02;  // signal fine, no PLL lock
    id = bus.Add(config);
    session.Scan();
    ASSERT_EQ(session.Open("SIM001"), link::FindOutcome::Opened);
    ASSERT_TRUE(session.ReadDeviceSettings());
    bus.Log().Clear();
  }
  void TearDown() override { std::filesystem::remove(m_capture); }

  // A tick that records the serial numbers each scan listed and opens SIM001.
  PollResult Tick() {
    return poller.Tick([this](const link::ScanResult& scan) {
      scans.push_back(scan.serialNumbers);
      return std::string("SIM001");
    });
  }
  std::vector<Bytes> SentWithCode(std::uint8_t code) const {
    std::vector<Bytes> sent;
    for (const Bytes& report : bus.Log().SentReports()) {
      if (report.size() > 1 && report[1] == code) sent.push_back(Bytes(report.begin(), report.begin() + 4));
    }
    return sent;
  }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  sim::SimBus::DeviceId id = 0;
  DeviceSession session{bus, clock};
  Poller poller{session, [] { return gps::DecodeOptions{}; }};
  std::vector<std::vector<std::string>> scans;

 private:
  std::filesystem::path m_capture;
};

TEST_F(PollerTest, ATickReadsTheReportsAndPassesTheClockDriftOn) {
  Bytes frames;
  std::vector<std::int16_t> drifts;
  std::size_t messages = 0;
  for (int i = 0; i < 100; ++i) {
    clock.Advance(10ms);
    const PollResult result = Tick();
    ASSERT_TRUE(result.read);
    EXPECT_FALSE(result.dropped);
    EXPECT_FALSE(result.reopen);
    if (result.bytes == 0) continue;
    ASSERT_TRUE(result.read->lockStatus);
    EXPECT_FALSE(result.read->lockStatus->noGpsSignal);
    EXPECT_TRUE(result.read->lockStatus->noPllLock);
    frames.insert(frames.end(), result.read->frames.begin(), result.read->frames.end());
    messages += result.read->messages.size();
    for (const gps::StreamMessage& message : result.read->messages) {
      if (message.clockDrift) drifts.push_back(*message.clockDrift);
    }
  }
  ASSERT_GE(frames.size(), 2 * kCapture.size());
  for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], kCapture[i % kCapture.size()]) << i;
  // The NAV-CLOCK frames (28 bytes each, first in each pass) are the messages decoded.
  const std::size_t rest = frames.size() % kCapture.size();
  EXPECT_EQ(messages, 3 * (frames.size() / kCapture.size()) + std::min<std::size_t>(rest / 28, 3));

  // -100, then 9000 clamped to 7500, and so on with each pass; each sent at once as command 11.
  ASSERT_GE(drifts.size(), 2u);
  for (std::size_t i = 0; i < drifts.size(); ++i) EXPECT_EQ(drifts[i], i % 2 == 0 ? -100 : 7500) << i;
  const std::vector<Bytes> sent = SentWithCode(0x0B);
  ASSERT_EQ(sent.size(), drifts.size());
  EXPECT_EQ(sent[0], (Bytes{0x00, 0x0B, 0x9C, 0xFF}));
  EXPECT_EQ(sent[1], (Bytes{0x00, 0x0B, 0x4C, 0x1D}));
  // The settings read that follows a drift is the caller's.
  EXPECT_TRUE(SentWithCode(0x08).empty());
  EXPECT_TRUE(scans.empty());
}

TEST_F(PollerTest, ALostLinkIsDroppedAndTheChosenDeviceOpenedOnceItIsBack) {
  bus.Unplug(id);
  PollResult result = Tick();
  EXPECT_TRUE(result.dropped);
  EXPECT_FALSE(result.read);
  EXPECT_EQ(result.reopen, link::FindOutcome::NoDevice);
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(bus.OpenHandles(id), 0u);

  result = Tick();  // still away: no read, only the search
  EXPECT_FALSE(result.dropped);
  EXPECT_FALSE(result.read);
  EXPECT_EQ(result.reopen, link::FindOutcome::NoDevice);

  bus.Replug(id);
  result = Tick();
  EXPECT_FALSE(result.dropped);
  EXPECT_FALSE(result.read);
  EXPECT_EQ(result.reopen, link::FindOutcome::Opened);
  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(scans, (std::vector<std::vector<std::string>>{{}, {}, {"SIM001"}}));
  EXPECT_TRUE(SentWithCode(0x08).empty());  // its settings are the caller's to read

  clock.Advance(10ms);
  result = Tick();
  EXPECT_TRUE(result.read);
  EXPECT_FALSE(result.reopen);
}

TEST_F(PollerTest, ASwitchDropsTheLinkAndOpensAgainInTheSameTick) {
  clock.Advance(10ms);
  session.RequestReconnect();
  const PollResult result = Tick();
  EXPECT_TRUE(result.dropped);
  EXPECT_FALSE(result.read);  // what was read is not handed on
  EXPECT_EQ(result.reopen, link::FindOutcome::Opened);
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(session.Flags().ReconnectRequested);
}

}  // namespace
}  // namespace core::session
