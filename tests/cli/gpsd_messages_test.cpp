// The messages gps-forward asks for on gpsd's behalf: on with each link to
// the device, once, and off at the close; never NAV-TIMEUTC.
#include "cli/gpsd_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Command 8 for NAV-TIMEGPS at `rate`, as the device receives it.
Bytes TimeGps(std::uint8_t rate) {
  Bytes report{0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x20, rate};
  report.resize(65, 0x00);
  return report;
}

class GpsdMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    id = bus.Add(sim::DeviceConfig{});
    Open();
    bus.Log().Clear();
  }
  void Open() {
    session.Scan();
    ASSERT_EQ(session.Open("SIM001"), core::link::FindOutcome::Opened);
    ASSERT_TRUE(session.ReadDeviceSettings());
  }
  std::vector<Bytes> Sent() const {
    std::vector<Bytes> sent;
    for (const Bytes& report : bus.Log().SentReports()) {
      if (report.size() > 1 && report[1] == 0x08) sent.push_back(report);
    }
    return sent;
  }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  std::size_t id = 0;
  core::session::DeviceSession session{bus, clock};
  GpsdMessages messages{session};
};

TEST_F(GpsdMessagesTest, OnOnceForEachLinkAndOffAtTheClose) {
  messages.Follow();
  messages.Follow();
  EXPECT_EQ(Sent(), (std::vector<Bytes>{TimeGps(10)}));

  // Away: nothing is sent; back (the settings read again): on again, once.
  bus.Log().Clear();
  bus.Unplug(id);
  session.Drop();
  messages.Follow();
  EXPECT_TRUE(Sent().empty());
  bus.Replug(id);
  Open();
  bus.Log().Clear();
  messages.Follow();
  messages.Follow();
  EXPECT_EQ(Sent(), (std::vector<Bytes>{TimeGps(10)}));

  bus.Log().Clear();
  messages.Off();
  EXPECT_EQ(Sent(), (std::vector<Bytes>{TimeGps(0)}));
}

TEST(GpsdMessages, NeverTheMessageTheWindowSetsThePcClockFrom) {
  for (const GpsdMessage& message : kGpsdMessages) {
    EXPECT_FALSE(message.messageClass == 0x01 && message.id == 0x21) << message.name;
  }
}

}  // namespace
}  // namespace cli
