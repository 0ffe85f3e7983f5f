// The simulated device against literal bytes of the design documents.
#include "sim/sim_bus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "hid/device_identity.h"
#include "platform/clock.h"
#include "sim/sim_config.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using sim::RequestKind;

// The 10 MHz preset's command-4 payload, bytes 2..20.
const Bytes kTenMegahertzPayload = {0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x06, 0x69, 0x18, 0x00,
                                    0x01, 0x79, 0x00, 0x00, 0x79, 0x00, 0x00, 0x00, 0x09};

// Settings block of the --simulate device: byte 1 output on, byte 2 drive 0,
// the payload above at bytes 3..21, timecode bytes 40 and 41 zero.
Bytes DefaultBlock() {
  Bytes block(42, 0);
  block[1] = 0x01;
  // The 19 payload bytes fill 3..21. Bytes 22..39 and the timecode bytes stay zero from the
  // constructor, so a command that writes past byte 21 shows up in the comparisons.
  std::copy(kTenMegahertzPayload.begin(), kTenMegahertzPayload.end(), block.begin() + 3);
  return block;
}

// Copies the stored settings into a vector, so that a whole block can be compared with
// DefaultBlock() in one EXPECT_EQ.
Bytes Stored(const sim::SimBus& bus, sim::SimBus::DeviceId id) {
  const auto s = bus.StoredSettings(id);
  return {s.begin(), s.end()};
}

// A report of `length` bytes: report ID 0, then `bytes`, then zero fill.
Bytes Report(const Bytes& bytes, std::size_t length = 65) {
  // The copy has no bounds check: `bytes` may hold at most length - 1 values. Report({3, 1}, 41)
  // gives 00 03 01 and then 38 zeros.
  Bytes report(length, 0);
  std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
  return report;
}

// `bus` is constructed from `clock`, so `clock` has to stay declared above it. Time moves only
// when a test advances the clock, which makes the report counts and log times below exact.
struct Fixture : ::testing::Test {
  platform::ManualClock clock;
  sim::SimBus bus{clock};

  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value. After a failed open the test therefore goes on with whatever device the result held.
  std::unique_ptr<hid::Device> Open(sim::SimBus::DeviceId id) {
    auto result = bus.Open(bus.Path(id));
    EXPECT_EQ(result.error, hid::OpenError::None);
    return std::move(result.device);
  }
  // Returns the bytes the device reports as transferred, cut to that count, so that callers check
  // the length as well as the content. A refused read gives an empty vector, which differs from
  // every non-empty expectation.
  static Bytes Get(hid::Device& device, std::size_t bufferLength = 65) {
    Bytes buffer(bufferLength, 0);
    const auto t = device.GetFeatureReport(buffer);
    if (!t.ok) return {};
    buffer.resize(t.bytes);
    return buffer;
  }
};

TEST(DefaultSimulation, OneDeviceFirmware280WithThe10MHzBlock) {
  const auto block = sim::DeviceConfig::DefaultSettingsBlock();
  EXPECT_EQ(Bytes(block.begin(), block.end()), DefaultBlock());
  const auto devices = sim::DefaultSimulation();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].firmwareVersion, 280);
  EXPECT_EQ(Bytes(devices[0].settings.begin(), devices[0].settings.end()), DefaultBlock());
}

TEST_F(Fixture, PlainReadReturnsTheSettingsBlockZeroFilled) {
  const auto id = bus.Add({});
  auto device = Open(id);
  Bytes expected = DefaultBlock();
  // The 42 bytes of the block start at buffer byte 0, with no report ID in front, and 23 zeros
  // fill the read up to 65.
  expected.resize(65, 0);
  EXPECT_EQ(Get(*device), expected);
}

// Each command of the index, sent as a whole report, and what the device holds after it.
struct CommandCase {
  // Becomes the suffix of the test's name, so it has to be unique in the list and made of
  // characters that gtest accepts there.
  const char* name;
  std::uint16_t firmware;
  std::vector<Bytes> sent;  // each: bytes 1.. of one report
  // Offset in the 42-byte block and its new value. An empty list states that the command leaves
  // the block as it was.
  std::vector<std::pair<std::size_t, std::uint8_t>> blockChanges;
  // For state that is not in the settings block, such as the LED or the registers; left empty
  // where the block tells it all.
  std::function<void(const sim::DeviceModel&)> check;
};

class Commands : public Fixture, public ::testing::WithParamInterface<CommandCase> {};

// Starts from the default block, sends the row's reports in order and compares the whole block, so
// that a stray write to an offset the row does not list fails too. Ignored commands must still be
// accepted: each send has to return ok.
TEST_P(Commands, ChangeTheStoredStateAsTheDeviceWould) {
  const CommandCase& c = GetParam();
  sim::DeviceConfig config;
  config.firmwareVersion = c.firmware;
  const auto id = bus.Add(config);
  auto device = Open(id);
  for (const auto& bytes : c.sent) ASSERT_TRUE(device->SendFeatureReport(Report(bytes)).ok);
  Bytes expected = DefaultBlock();
  for (const auto& [offset, value] : c.blockChanges) expected[offset] = value;
  EXPECT_EQ(Stored(bus, id), expected);
  if (c.check) c.check(bus.Model(id));
}

// Each payload byte has its own value, 0x0F plus its command offset (byte 2 is 0x11, byte 20 is
// 0x23), so that a shifted or swapped byte cannot pass unnoticed.
Bytes PllPayloadOfDistinctBytes() {
  Bytes bytes = {0x04};
  for (std::uint8_t b = 0x11; b <= 0x23; ++b) bytes.push_back(b);  // command bytes 2..20
  return bytes;
}

// Command byte n lands at block byte n + 1: byte 2 (0x11) at 3, byte 20 (0x23) at 21. The values
// must keep step with PllPayloadOfDistinctBytes().
std::vector<std::pair<std::size_t, std::uint8_t>> PllBlockOfDistinctBytes() {
  std::vector<std::pair<std::size_t, std::uint8_t>> changes;
  for (std::size_t n = 2; n <= 20; ++n) changes.emplace_back(n + 1, static_cast<std::uint8_t>(0x0F + n));
  return changes;
}

// Multi-byte values travel low byte first: drift 0x9C 0xFF is 0xFF9C, or -100. OutputOffThenOn
// lists no change because its second command brings byte 1 back to the default 0x01.
INSTANTIATE_TEST_SUITE_P(
    Index, Commands,
    ::testing::Values(
        CommandCase{"OutputOff", 280, {{1, 0}}, {{1, 0x00}}, {}},
        CommandCase{"OutputOffThenOn", 280, {{1, 0}, {1, 3}}, {}, {}},
        CommandCase{
            "BlinkLedOn", 280, {{2, 1}}, {}, [](const sim::DeviceModel& m) { EXPECT_TRUE(m.LedBlinking()); }},
        CommandCase{"BlinkLedOnThenOff",
                    280,
                    {{2, 1}, {2, 0}},
                    {},
                    [](const sim::DeviceModel& m) { EXPECT_FALSE(m.LedBlinking()); }},
        CommandCase{"Drive24mA", 280, {{3, 2}}, {{2, 0x02}}, {}},
        CommandCase{
            "PllBytes2To20LandAt3To21", 280, {PllPayloadOfDistinctBytes()}, PllBlockOfDistinctBytes(), {}},
        CommandCase{"RegisterWrite16Is255",
                    280,
                    {{5, 16, 0xFF}},
                    {},
                    [](const sim::DeviceModel& m) { EXPECT_EQ(m.Registers().at(16), 0xFF); }},
        CommandCase{"CfgMsgNavPvtRate10",
                    280,
                    {{8, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 10}},
                    {},
                    [](const sim::DeviceModel& m) {
                      EXPECT_EQ(m.MessageRates().at({0x01, 0x07}), 10);
                    }},
        CommandCase{"CfgMsgNavSvinfoOff",
                    280,
                    {{8, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 20}, {8, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0}},
                    {},
                    [](const sim::DeviceModel& m) {
                      // The entry has to remain with rate 0 after the switch-off; at() needs the
                      // key to be present.
                      EXPECT_EQ(m.MessageRates().at({0x01, 0x30}), 0);
                    }},
        CommandCase{"ClockDriftMinus100",
                    280,
                    {{11, 0x9C, 0xFF, 0}},
                    {},
                    [](const sim::DeviceModel& m) { EXPECT_EQ(m.ClockDrift(), -100); }},
        CommandCase{"ReadBlock4Selects",
                    280,
                    {{10, 4}},
                    {},
                    [](const sim::DeviceModel& m) { EXPECT_TRUE(m.Block4Selected()); }},
        CommandCase{"Timecode30FpsUtc", 280, {{15, 0x82, 0x00}}, {{40, 0x82}, {41, 0x00}}, {}},
        CommandCase{"TimecodeOff24FpsMinus5h", 280, {{15, 0x00, 0x4C}}, {{40, 0x00}, {41, 0x4C}}, {}},
        CommandCase{"TimecodeIgnoredAtFirmware279", 279, {{15, 0x81, 0x04}}, {}, {}},
        CommandCase{"UnknownCodesIgnored", 280, {{6, 1, 2, 3}, {9, 9}, {14, 1}, {0x51, 0x42, 0x4C}}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Fixture, TenMegahertzPayloadLandsAtBlockBytes3To21) {
  sim::DeviceConfig config;
  // The default block already holds this payload. Starting from an all-zero block proves that the
  // bytes come from the command.
  config.settings = {};
  const auto id = bus.Add(config);
  auto device = Open(id);
  Bytes command = {4};
  command.insert(command.end(), kTenMegahertzPayload.begin(), kTenMegahertzPayload.end());
  ASSERT_TRUE(device->SendFeatureReport(Report(command)).ok);
  const Bytes stored = Stored(bus, id);
  EXPECT_EQ(Bytes(stored.begin() + 3, stored.begin() + 22), kTenMegahertzPayload);
  // The neighbours on both sides of 3..21 stay zero: the command neither switches the output on
  // nor writes beyond its 19 bytes.
  EXPECT_EQ(stored[1], 0x00);
  EXPECT_EQ(stored[22], 0x00);
}

TEST_F(Fixture, ReadBlockSelectsBlock4ForOneRead) {
  const auto id = bus.Add({});
  auto device = Open(id);
  // 0x1D4C is 7500, sent low byte first.
  ASSERT_TRUE(device->SendFeatureReport(Report({11, 0x4C, 0x1D, 0})).ok);  // drift +7500
  ASSERT_TRUE(device->SendFeatureReport(Report({10, 4})).ok);
  // Block 4 (docs/simulator.md): selector, drift as received, signal-loss count.
  EXPECT_EQ(Get(*device), Report({4, 0x4C, 0x1D, 0}));
  Bytes block = DefaultBlock();
  block.resize(65, 0);
  // The selection was used up by the read before, so this one returns the settings block again.
  EXPECT_EQ(Get(*device), block);
}

TEST_F(Fixture, Firmware279ReturnsTimecodeBytesZero) {
  sim::DeviceConfig config;
  config.firmwareVersion = 279;
  // Non-zero timecode bytes in the configuration, so that the zeros read back come from the
  // firmware rule and not from the defaults.
  config.settings[40] = 0x81;
  config.settings[41] = 0x04;
  auto device = Open(bus.Add(config));
  EXPECT_EQ(Get(*device, 42), DefaultBlock());
}

TEST_F(Fixture, InputReportsEvery10msWithStatusBytes) {
  sim::DeviceConfig config;
  config.statusFlags = 0x03;
  config.signalLossCount = 2;
  const auto id = bus.Add(config);
  auto device = Open(id);
  // The 0xEE fill makes a byte that the device counts but does not write visible. 34000 bytes have
  // room for 523 reports, well above the queue's 64, so the buffer does not limit the count.
  Bytes buffer(34000, 0xEE);
  EXPECT_EQ(device->ReadInputReports(buffer).bytes, 0u);  // nothing queued yet, no wait
  // Reports fall due at 10, 20 and 30 ms; the one of 40 ms is still to come.
  clock.Advance(35ms);
  const auto t = device->ReadInputReports(buffer);
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.bytes, 3 * 65u);
  for (std::size_t k = 0; k < 3; ++k) {
    // Byte 1 carries the signal-loss count, byte 2 the status flags.
    EXPECT_EQ(Bytes(buffer.begin() + 65 * k, buffer.begin() + 65 * (k + 1)), Report({2, 0x03}))
        << "report " << k;
  }
  EXPECT_EQ(device->ReadInputReports(buffer).bytes, 0u);
  // A buffer of one and a half reports takes one whole report.
  clock.Advance(20ms);
  Bytes small(100, 0);
  EXPECT_EQ(device->ReadInputReports(small).bytes, 65u);
  // The queue holds the last 64 reports.
  clock.Advance(5s);
  EXPECT_EQ(device->ReadInputReports(buffer).bytes, 64 * 65u);
  // Only the reads that delivered bytes are logged.
  EXPECT_EQ(bus.Log().Only({RequestKind::ReadInput}).size(), 3u);
}

TEST_F(Fixture, UnplugKillsHandlesAndReplugKeepsTheState) {
  const auto first = bus.Add({});
  sim::DeviceConfig second;
  second.serialNumber = "SIM002";
  const auto other = bus.Add(second);
  auto device = Open(first);
  ASSERT_TRUE(device->SendFeatureReport(Report({1, 0})).ok);

  bus.Unplug(first);
  Bytes buffer(34000);
  // Long enough for two reports from a connected device, so the failure comes from the dead handle
  // and not from an empty queue.
  clock.Advance(20ms);
  EXPECT_FALSE(device->ReadInputReports(buffer).ok);
  // This refused command would switch the output on. The check after the replug that it is still
  // off also shows that the refusal changed nothing.
  EXPECT_FALSE(device->SendFeatureReport(Report({1, 3})).ok);
  EXPECT_FALSE(device->ManufacturerString());
  ASSERT_EQ(bus.Enumerate().size(), 1u);
  EXPECT_EQ(bus.Enumerate()[0].serialNumber, "SIM002");
  EXPECT_EQ(bus.Open(bus.Path(first)).error, hid::OpenError::NotFound);

  bus.Replug(first);
  const auto listed = bus.Enumerate();
  ASSERT_EQ(listed.size(), 2u);  // in the order added
  EXPECT_EQ(listed[0].serialNumber, "SIM001");
  EXPECT_EQ(listed[1].serialNumber, "SIM002");
  EXPECT_FALSE(device->ReadInputReports(buffer).ok);  // the old handle stays dead
  EXPECT_EQ(bus.OpenHandles(first), 1u);              // until the program closes it
  device.reset();
  EXPECT_EQ(bus.OpenHandles(first), 0u);

  auto again = Open(first);
  EXPECT_EQ(Get(*again, 42)[1], 0x00);  // output still off
  clock.Advance(10ms);
  // One report for the 10 ms since the replug; the 20 ms spent unplugged add none.
  EXPECT_EQ(again->ReadInputReports(buffer).bytes, 65u);
  EXPECT_EQ(bus.OpenHandles(other), 0u);
}

TEST_F(Fixture, NoPermissionDeviceIsListedButCannotBeOpened) {
  sim::DeviceConfig config;
  config.permissionDenied = true;
  const auto id = bus.Add(config);
  ASSERT_EQ(bus.Enumerate().size(), 1u);
  const auto result = bus.Open(bus.Path(id));
  EXPECT_EQ(result.device, nullptr);
  EXPECT_EQ(result.error, hid::OpenError::NoPermission);
  EXPECT_EQ(result.raw, EACCES);
  // The refused open is logged with ok false, while the Enumerate() before it leaves no record.
  ASSERT_EQ(bus.Log().All().size(), 1u);
  EXPECT_EQ(bus.Log().All()[0].kind, RequestKind::Open);
  EXPECT_FALSE(bus.Log().All()[0].ok);
}

TEST_F(Fixture, FeatureReportLengthSetsWhatAReadReturns) {
  const auto id = bus.Add({});
  bus.SetFeatureReportLength(id, 41);
  auto device = Open(id);
  EXPECT_EQ(device->Lengths().feature, 41u);
  Bytes short41 = DefaultBlock();
  short41.resize(41);
  // The read offers 65 bytes but gets 41, so the block's last byte, the second timecode byte, is
  // missing.
  EXPECT_EQ(Get(*device, 65), short41);
  // A 65-byte report to a 41-byte device: the 41 bytes that fit are taken.
  ASSERT_TRUE(device->SendFeatureReport(Report({3, 1})).ok);
  EXPECT_EQ(bus.Log().SentReports().back(), Report({3, 1}, 41));
  EXPECT_EQ(bus.StoredSettings(id)[2], 1);

  // The new length applies to the handle that is already open.
  bus.SetFeatureReportLength(id, 42);
  EXPECT_EQ(Get(*device, 65).size(), 42u);
}

TEST_F(Fixture, SerialLessForeignAndRefusingDevices) {
  sim::DeviceConfig none;
  none.serialNumber.reset();
  sim::DeviceConfig empty;
  empty.serialNumber = "";
  sim::DeviceConfig foreign;
  foreign.foreign = true;
  foreign.vendorId = 0x046D;
  foreign.productId = 0xC31C;
  const auto a = bus.Add(none);
  const auto b = bus.Add(empty);
  const auto c = bus.Add(foreign);
  const auto listed = bus.Enumerate();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].serialNumber, std::nullopt);
  EXPECT_EQ(listed[1].serialNumber, std::nullopt);  // empty counts as none
  EXPECT_EQ(listed[0].vendorId, hid::identity::DeviceVendorId);
  EXPECT_EQ(listed[0].productId, hid::identity::DeviceProductId);
  EXPECT_EQ(listed[2].vendorId, 0x046D);
  EXPECT_EQ(listed[2].productId, 0xC31C);
  EXPECT_EQ(Open(a)->SerialNumberString(), std::nullopt);
  // The open handle tells an empty serial number from a missing one, unlike the listing above.
  EXPECT_EQ(Open(b)->SerialNumberString(), "");

  auto other = Open(c);
  // A foreign device answers with zeros instead of a settings block, and sends no input reports in
  // the 50 ms that follow.
  EXPECT_EQ(Get(*other), Bytes(65, 0));
  clock.Advance(50ms);
  Bytes buffer(34000);
  EXPECT_EQ(other->ReadInputReports(buffer).bytes, 0u);

  // The count is shared by both kinds of feature request: the send and the first read use it up,
  // and the second read succeeds.
  bus.RefuseNextRequests(c, 2);
  EXPECT_FALSE(other->SendFeatureReport(Report({1, 0})).ok);
  EXPECT_FALSE(other->GetFeatureReport(buffer).ok);
  EXPECT_TRUE(other->GetFeatureReport(buffer).ok);
  const auto features = bus.Log().Only({RequestKind::SendFeature, RequestKind::GetFeature});
  // Record 0 is the successful Get() made before the refusals. Refused requests are logged as
  // well.
  ASSERT_EQ(features.size(), 4u);
  EXPECT_FALSE(features[1].ok);
  EXPECT_FALSE(features[2].ok);
  EXPECT_TRUE(features[3].ok);
}

TEST_F(Fixture, StringsFollowTheDescriptorRule) {
  sim::DeviceConfig config;
  config.manufacturer = std::string(60, 'M');
  config.product = "Horloge \xC3\xA9t\xC3\xA9 \xC4\x80 cut here";  // "é" passes as 0xE9, U+0100 ends it
  auto device = Open(bus.Add(config));
  // 60 characters are cut to 50.
  EXPECT_EQ(device->ManufacturerString(), std::string(50, 'M'));
  EXPECT_EQ(device->ProductString(), "Horloge \xE9t\xE9 ");
  EXPECT_EQ(bus.Enumerate()[0].product, "Horloge \xE9t\xE9 ");
}

TEST_F(Fixture, LogsEveryRequestInOrderWithTheClock) {
  const auto id = bus.Add({});
  {
    auto device = Open(id);
    clock.Sleep(5ms);
    device->ManufacturerString();
    clock.Sleep(2ms);
    device->SendFeatureReport(Report({10, 4}));
    clock.Sleep(2ms);
    Get(*device);
  }
  const auto& log = bus.Log().All();
  ASSERT_EQ(log.size(), 5u) << bus.Log().ToString();
  const RequestKind kinds[] = {RequestKind::Open, RequestKind::ManufacturerString, RequestKind::SendFeature,
                               RequestKind::GetFeature, RequestKind::Close};
  // Running sums of the sleeps: 5, 5 + 2, 7 + 2. Close comes from the end of the inner scope, with
  // no sleep after the read, hence 9 ms twice.
  const std::chrono::microseconds times[] = {0ms, 5ms, 7ms, 9ms, 9ms};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, kinds[i]) << i;
    EXPECT_EQ(log[i].time, times[i]) << i;
    EXPECT_EQ(log[i].path, "sim:0");
  }
  EXPECT_EQ(log[1].bytes,
            Bytes(std::string_view("Quorvel Labs").begin(), std::string_view("Quorvel Labs").end()));
  EXPECT_EQ(log[2].bytes, Report({10, 4}));
  // The trailing zeros are folded into a count: 65 bytes less the three printed leave 62.
  EXPECT_EQ(sim::ToString(log[2]), "     7.000 ms sim:0 SendFeature ok 00 0A 04 +62 zero bytes");
}

}  // namespace
