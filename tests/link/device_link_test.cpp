/*
 * Drives a device link against a simulated bus and checks both what the link returns and which
 * requests reached the bus. The fixture opens a device by its serial number and then clears the
 * bus's log, so a test sees only the requests it causes itself. Bus and link share one manual
 * clock, which lets a waiting time be compared exactly. The failures covered are a refused
 * request, a payload that does not fit, a report that is too short and a closed link.
 */
#include "core/link/device_link.h"

#include <gtest/gtest.h>

#include "core/link/discovery.h"
#include "hid/device_identity.h"
#include "sim/sim_bus.h"

namespace {

using core::link::Command;
using core::link::DeviceLink;
using sim::RequestKind;

class DeviceLinkTest : public ::testing::Test {
 protected:
  // Tests call this themselves because some need another report length. A failed ASSERT_EQ leaves
  // only this helper, not the test that called it.
  void Open(std::size_t featureLength = 65) {
    sim::DeviceConfig device;
    device.featureReportLength = featureLength;
    id = bus.Add(device);
    ASSERT_EQ(core::link::FindTheHid(bus, hid::identity::Application, "SIM001", link),
              core::link::FindOutcome::Opened);
    bus.Log().Clear();
  }

  // Members are built in this order and destroyed in reverse: the clock must exist before the bus
  // and the link that are given it, and the link goes before the bus it was opened on.
  platform::ManualClock clock;
  sim::SimBus bus{clock};
  DeviceLink link{clock};
  sim::SimBus::DeviceId id = 0;
};

TEST_F(DeviceLinkTest, SendsTheFramedReportAndKeepsTheRawResult) {
  Open();
  const std::uint8_t payload[] = {2};
  const auto sent = link.SendCommand(Command::DriveStrength, payload);
  EXPECT_TRUE(sent.delivered);
  ASSERT_EQ(bus.Log().SentReports().size(), 1u);
  std::vector<std::uint8_t> expected(65, 0);
  expected[1] = 3;
  expected[2] = 2;
  EXPECT_EQ(bus.Log().SentReports()[0], expected);
  EXPECT_EQ(sent.report, expected);
  EXPECT_GE(link.LastResult, 0);
}

TEST_F(DeviceLinkTest, RefusedRequestFailsWithoutRetry) {
  Open();
  // Only one request is refused, so a retry would succeed and show up as a second SendFeature in
  // the log.
  bus.RefuseNextRequests(id, 1);
  const std::uint8_t payload[] = {1};
  const auto sent = link.SendCommand(Command::BlinkLed, payload);
  EXPECT_FALSE(sent.delivered);
  EXPECT_EQ(sent.report.size(), 65u);
  EXPECT_EQ(link.LastResult, -1);
  EXPECT_EQ(bus.Log().Only({RequestKind::SendFeature}).size(), 1u);
}

TEST_F(DeviceLinkTest, PayloadLongerThanTheReportIsNotSent) {
  Open(/*featureLength=*/20);
  const std::vector<std::uint8_t> pll(19, 1);  // bytes 2..20: one byte past a 20-byte report
  const auto sent = link.SendCommand(Command::PllSettings, pll);
  EXPECT_FALSE(sent.delivered);
  // An empty report tells a payload that could not be framed from a refused request, which still
  // returns its 65 bytes.
  EXPECT_TRUE(sent.report.empty());
  EXPECT_TRUE(bus.Log().SentReports().empty());
}

TEST_F(DeviceLinkTest, ShortFeatureReportIsAFailedReadOfTheSettingsBlock) {
  // The read asks for 42 bytes, so 41 is the longest report that must fail and 42 the shortest
  // that must pass.
  for (const auto& [length, ok] : {std::pair<std::size_t, bool>{41, false}, {42, true}, {65, true}}) {
    SCOPED_TRACE(length);
    link.Close();
    bus.Log().Clear();
    sim::DeviceConfig device;
    // Devices of earlier rounds stay on the bus, so each needs its own serial number for the
    // search to find the right one.
    device.serialNumber = "LEN" + std::to_string(length);
    device.featureReportLength = length;
    bus.Add(device);
    ASSERT_EQ(core::link::FindTheHid(bus, hid::identity::Application, *device.serialNumber, link),
              core::link::FindOutcome::Opened);
    std::vector<std::uint8_t> block;
    EXPECT_EQ(link.ReadFeatureReport(block, 42), ok);
  }
}

TEST_F(DeviceLinkTest, SelectedBlockHoldsForOneReadThenTheSettingsBlockReturns) {
  Open();
  std::vector<std::uint8_t> block4;
  std::vector<std::uint8_t> settings;
  ASSERT_TRUE(link.ReadSelectedBlock(core::link::kBlockSelector4, block4));
  ASSERT_TRUE(link.ReadFeatureReport(settings, 42));
  const auto stored = bus.StoredSettings(id);
  // Byte 0 is the report ID and not part of the stored settings, so the comparison starts at byte
  // 1.
  EXPECT_TRUE(std::equal(stored.begin() + 1, stored.end(), settings.begin() + 1));
  EXPECT_NE(block4, settings);

  const auto log = bus.Log().Only({RequestKind::SendFeature, RequestKind::GetFeature});
  // One selection and two reads: no second selection was sent, so the device went back to the
  // settings block by itself.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, RequestKind::SendFeature);
  EXPECT_EQ(log[0].bytes[1], 10);
  EXPECT_EQ(log[0].bytes[2], 4);
  EXPECT_EQ(log[1].time - log[0].time, std::chrono::milliseconds(2));
}

}  // namespace

// Every call of the shared transport on a closed handle fails, asks the bus
// for nothing and keeps the last platform result.
TEST_F(DeviceLinkTest, AClosedLinkFailsEveryCallAndKeepsTheLastResult) {
  Open();
  // The refusal leaves -1 in LastResult, a value that later shows whether a call on the closed
  // link has overwritten it.
  bus.RefuseNextRequests(id, 1);
  const std::uint8_t payload[] = {1};
  ASSERT_FALSE(link.SendCommand(Command::BlinkLed, payload).delivered);
  ASSERT_EQ(link.LastResult, -1);
  link.Close();
  EXPECT_FALSE(link.Connected());
  bus.Log().Clear();

  std::vector<std::uint8_t> buffer(65, 0);
  EXPECT_FALSE(link.SendFeatureReport(buffer).ok);
  EXPECT_FALSE(link.GetFeatureReport(buffer).ok);
  EXPECT_FALSE(link.ReadInputReports(buffer).ok);
  EXPECT_FALSE(link.ReadManufacturerString());
  EXPECT_FALSE(link.ReadProductString());
  EXPECT_FALSE(link.ReadSerialNumberString());
  EXPECT_TRUE(link.SendCommand(Command::BlinkLed, payload).report.empty());
  EXPECT_FALSE(link.ReadFeatureReport(buffer));
  EXPECT_EQ(link.LastResult, -1);
  EXPECT_TRUE(bus.Log().All().empty());
}
