// The bridge's rounds against a simulated device: what reaches the readers,
// what the device receives, and the loss and return of the device.
#include "cli/gps_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes Report(std::initializer_list<std::uint8_t> prefix) {
  Bytes report(prefix);
  report.resize(65, 0x00);
  return report;
}

// A reader that takes everything.
class Collector final : public platform::Connection {
 public:
  explicit Collector(Bytes& received) : m_received(received) {}
  std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    m_received.insert(m_received.end(), bytes.begin(), bytes.end());
    return bytes.size();
  }
  Peer DiscardInput() override { return Peer::Present; }
  int WaitFd() const override { return -1; }
  const std::string& Name() const override { return m_name; }

 private:
  Bytes& m_received;
  std::string m_name = "collector";
};

// One pass of the replayed capture: padding, ACK-ACK, the same with a wrong
// checksum, NAV-CLOCK (drift 100 ns/s, accuracy 150 ps/s), the MON-VER poll.
const Bytes kCapture{0x00, 0x11, 0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38, 0xB5, 0x62, 0x05,
                     0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x39, 0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x96,
                     0x00, 0x00, 0x00, 0x45, 0x86, 0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
// What the readers must get of each pass: the three valid frames.
const Bytes kForwardedPass{0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38, 0xB5, 0x62,
                           0x01, 0x22, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x64, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00,
                           0x45, 0x86, 0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};

class GpsBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_capture =
        std::filesystem::temp_directory_path() /
        ("quorvel-bridge-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()) + ".ubx");
    std::ofstream(m_capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(kCapture.data()), static_cast<std::streamsize>(kCapture.size()));
    sim::DeviceConfig config;
    config.ubxReplayFile = m_capture.string();
    id = bus.Add(config);
    session.Scan();
    ASSERT_EQ(session.Open("SIM001"), core::link::FindOutcome::Opened);
    ASSERT_TRUE(session.ReadDeviceSettings());
    readers.Add(std::make_unique<Collector>(received));
    bus.Log().Clear();
  }
  void TearDown() override { std::filesystem::remove(m_capture); }

  // Rounds every 10 ms of the device's clock, for `duration`.
  void Run(std::chrono::milliseconds duration) {
    for (auto end = clock.Now() + duration; clock.Now() < end;) {
      bridge.Round();
      clock.Advance(10ms);
    }
  }
  std::vector<Bytes> SentWithCode(std::uint8_t code) const {
    std::vector<Bytes> sent;
    for (const Bytes& report : bus.Log().SentReports()) {
      if (report.size() > 1 && report[1] == code) sent.push_back(report);
    }
    return sent;
  }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  sim::SimBus::DeviceId id = 0;
  core::session::DeviceSession session{bus, clock};
  FanOut readers{64 * 1024, FanOut::Overflow::DropReader};
  Bytes received;
  std::ostringstream notes;
  GpsBridge bridge{session, "SIM001", readers, notes};

 private:
  std::filesystem::path m_capture;
};

TEST_F(GpsBridgeTest, ForwardsTheValidFramesOfEachPassUnchangedAndInOrder) {
  Run(1s);  // about 2000 bytes: more than 30 passes of the capture
  ASSERT_GE(received.size(), 2 * kForwardedPass.size());
  for (std::size_t i = 0; i < received.size(); ++i) {
    ASSERT_EQ(received[i], kForwardedPass[i % kForwardedPass.size()]) << "at byte " << i;
  }
}

TEST_F(GpsBridgeTest, PassesTheClockDriftOnOnceAndReadsTheSettingsBack) {
  Run(1s);
  // Drift 100 after 0: command 11 with 64 00, once; the same drift again is no change.
  EXPECT_EQ(SentWithCode(0x0B), (std::vector<Bytes>{Report({0x00, 0x0B, 0x64, 0x00})}));
  // The readback after it switches the receiver's messages on again, as the window's does.
  EXPECT_EQ(SentWithCode(0x08),
            (std::vector<Bytes>{Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x14}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 0x14}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x0A})}));
}

TEST_F(GpsBridgeTest, WaitsForTheDeviceWhileItIsAwayAndGoesOnWhenItIsBack) {
  Run(200ms);
  bus.Unplug(id);
  EXPECT_EQ(bridge.Round(), 250ms);
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(bus.OpenHandles(id), 0u);  // the dead handle is closed
  EXPECT_EQ(notes.str(), "quorvel-cli gps-forward: device SIM001 is gone; waiting for it to come back\n");
  EXPECT_EQ(bridge.Round(), 250ms);

  bus.Log().Clear();
  notes.str("");
  const std::size_t before = received.size();
  bus.Replug(id);
  EXPECT_EQ(bridge.Round(), 10ms);
  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(notes.str(), "quorvel-cli gps-forward: device SIM001 is back\n");
  EXPECT_EQ(SentWithCode(0x08),
            (std::vector<Bytes>{Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x14}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 0x14}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x0A})}));
  Run(500ms);
  EXPECT_GT(received.size(), before);
}

}  // namespace
}  // namespace cli
