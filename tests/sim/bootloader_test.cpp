// The simulated bootloader: switching, its status report, the pre-transfer,
// the records in file order, leaving and rejoining the bus, and its faults.
#include <gtest/gtest.h>

#include "hid/device_identity.h"
#include "platform/clock.h"
#include "sim/firmware_records.h"
#include "sim/sim_bus.h"
#include "sim/sim_config.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Takes simulated devices through a firmware update on a SimBus that shares a ManualClock with the
// test, so delays pass without real waiting. The order of steps matters: the switch report takes
// the device off the bus, it must be opened again after its return, and the pre-transfer has to
// erase the flash before the header, data and end records are accepted. Report() and
// RecordReport() build the 65-byte reports that Send() passes on, and Status() reads the
// bootloader's answer. Faults and timed events are set in the DeviceConfig before Add(); the
// BootloaderConfig tests check that the same fields can be filled from JSON.
Bytes Report(const Bytes& bytes, std::size_t length = 65) {
  Bytes report(length, 0);
  // Byte 0 stays 0 as the report ID, so the payload starts at byte 1 and may hold at most length -
  // 1 bytes, 64 by default.
  std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
  return report;
}
// A 40-byte record fills bytes 1 to 40 of the report, and the rest stays zero.
Bytes RecordReport(const sim::FirmwareRecord& record) {
  return Report(Bytes(record.begin(), record.end()));
}

const Bytes kSwitch = {0x51, 0x42, 0x4C};
// Erases the flash. Without it the bootloader refuses even a correct header record.
const Bytes kPreTransfer = {0x51, 0x56, 0x50, 0x52, 0x45, 0x46, 0x57, 0x31};

struct Bootloader : ::testing::Test {
  // Members are built in the order of declaration, so the clock has to stand before the bus that
  // is built from it.
  platform::ManualClock clock;
  sim::SimBus bus{clock};

  std::unique_ptr<hid::Device> Open(sim::SimBus::DeviceId id) {
    auto result = bus.Open(bus.Path(id));
    return std::move(result.device);
  }
  bool Send(hid::Device& device, const Bytes& report) { return device.SendFeatureReport(report).ok; }
  // Returns the whole buffer, so a comparison with Report() also checks that the unused bytes are
  // zero.
  Bytes Status(hid::Device& device) {
    Bytes buffer(65, 0);
    EXPECT_TRUE(device.GetFeatureReport(buffer).ok);
    return buffer;
  }
  // Switches a fresh device to its bootloader and opens it there.
  std::unique_ptr<hid::Device> InBootloader(sim::SimBus::DeviceId id) {
    auto device = Open(id);
    EXPECT_TRUE(Send(*device, Report(kSwitch)));
    // This is the default time off the bus. A device configured with a longer reenumerationMs
    // would still be away when Open() is called below.
    clock.Advance(1500ms);
    return Open(id);
  }
};

TEST(FirmwareRecords, LayoutOfTheThreeRecordTypes) {
  const sim::FirmwareRecord header = sim::HeaderRecord(0x0119);
  EXPECT_EQ(Bytes(header.begin(), header.begin() + 7), (Bytes{0x48, 'Q', 'V', 'F', 'W', 0x19, 0x01}));
  EXPECT_EQ(header[39], 0x5A);  // 0x48+0x51+0x56+0x46+0x57+0x19+0x01 = 0x1A6; 0x100 - 0xA6
  const Bytes data = {1, 2, 3};
  const sim::FirmwareRecord record = sim::DataRecord(0x12345678, data);
  // The address is stored low byte first, so 0x12345678 becomes 78 56 34 12. The data follows from
  // byte 5, padded with zeros.
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 9), (Bytes{0x44, 0x78, 0x56, 0x34, 0x12, 1, 2, 3, 0}));
  const sim::FirmwareRecord end = sim::EndRecord();
  EXPECT_EQ(end[0], 0x45);
  // The last byte brings the sum of the record to 0 modulo 256: 0x45 + 0xBB = 0x100.
  EXPECT_EQ(end[39], 0xBB);
  // A data record carries 32 bytes, so 33 bytes need a second one: 1 + 2 + 1 records of 40 bytes
  // make 160.
  EXPECT_EQ(sim::BuildImage(0x0119, Bytes(33, 7)).size(), 4u * 40u);  // header, two data, end
}

TEST(FirmwareRecords, BadChecksumOrMarkIsNoRecord) {
  sim::FirmwareRecord header = sim::HeaderRecord(0x0119);
  ASSERT_TRUE(sim::ParseRecord(header));
  EXPECT_EQ(sim::ParseRecord(header)->firmwareVersion, 0x0119);
  // Changing one bit while leaving the checksum byte alone shifts the sum by 1, so it is no longer
  // 0 modulo 256.
  header[10] ^= 1;
  EXPECT_FALSE(sim::ParseRecord(header));
  sim::FirmwareRecord zeros{};
  EXPECT_FALSE(sim::ParseRecord(zeros));  // sums to 0 but type 0 is unknown
}

TEST_F(Bootloader, SwitchLeavesTheBusAndComesBackAsTheBootloader) {
  const auto id = bus.Add({});
  auto app = Open(id);
  ASSERT_TRUE(Send(*app, Report(kSwitch)));
  EXPECT_TRUE(bus.Enumerate().empty());
  EXPECT_FALSE(app->SendFeatureReport(Report({1, 3})).ok);  // the old handle is dead
  // The two steps pin the return to exactly 1500 ms: still away at 1499 ms, listed 1 ms later.
  clock.Advance(1499ms);
  EXPECT_TRUE(bus.Enumerate().empty());
  clock.Advance(1ms);
  const auto listed = bus.Enumerate();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].vendorId, hid::identity::BootloaderVendorId);
  EXPECT_EQ(listed[0].productId, hid::identity::BootloaderProductId);
  EXPECT_EQ(listed[0].releaseNumber, 0x0100);
  EXPECT_EQ(listed[0].serialNumber, "SIM001");
  EXPECT_EQ(listed[0].product, "Quorvel GPS Clock Bootloader");
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Bootloader);
}

TEST_F(Bootloader, BootloaderWithoutSerialIsListedWithoutOneAndItsReadFails) {
  sim::DeviceConfig config;
  config.bootloaderSerial = false;
  const auto id = bus.Add(config);
  EXPECT_EQ(bus.Enumerate()[0].serialNumber, "SIM001");  // its application reports one
  auto device = InBootloader(id);
  ASSERT_NE(device, nullptr);
  const auto listed = bus.Enumerate();
  ASSERT_EQ(listed.size(), 1u);
  // A missing serial is reported as nullopt, which keeps it distinct from an empty string, both in
  // the listing and through the open handle.
  EXPECT_EQ(listed[0].serialNumber, std::nullopt);
  EXPECT_EQ(device->SerialNumberString(), std::nullopt);
}

TEST_F(Bootloader, StatusAsksForThePreTransferUntilTheFlashIsErased) {
  const auto id = bus.Add({});
  auto device = InBootloader(id);
  EXPECT_EQ(Status(*device), Report({0x01}));
  ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
  EXPECT_EQ(Status(*device), Report({0x00}));
  ASSERT_TRUE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));
  ASSERT_TRUE(Send(*device, RecordReport(sim::DataRecord(0, Bytes(32, 1)))));
  // The first status byte is 1 again, because a flash that has been written to no longer counts as
  // erased.
  EXPECT_EQ(Status(*device), Report({0x01, 0x00, 0x02}));  // flash written, two records taken
}

TEST_F(Bootloader, WholeTransferComesBackInApplicationModeWithTheNewVersion) {
  const auto id = bus.Add({});
  auto device = InBootloader(id);
  ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
  ASSERT_TRUE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));
  ASSERT_TRUE(Send(*device, RecordReport(sim::DataRecord(0, Bytes(32, 1)))));
  // The end record itself sends the device off the bus; no further command is needed to leave the
  // bootloader.
  ASSERT_TRUE(Send(*device, RecordReport(sim::EndRecord())));
  EXPECT_TRUE(bus.Enumerate().empty());
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);  // where it is coming back
  clock.Advance(1500ms);
  const auto listed = bus.Enumerate();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].productId, hid::identity::DeviceProductId);
  // The new release number is the version given in the header record.
  EXPECT_EQ(listed[0].releaseNumber, 0x0119);
  EXPECT_EQ(bus.StoredSettings(id), sim::DeviceConfig::DefaultSettingsBlock());
}

TEST_F(Bootloader, EachReportTakenHoldsTheRequestForTheFlashWrite) {
  const auto id = bus.Add({});
  auto device = InBootloader(id);
  const auto before = clock.Now();
  ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
  ASSERT_TRUE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));
  // Sending moves the shared clock by itself: the pre-transfer and the header together take 8 ms,
  // with no Advance() in between.
  EXPECT_EQ(clock.Now() - before, 8ms);
  // A second header is out of order. Its refusal must leave the clock where it was.
  EXPECT_FALSE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));  // refused: no write
  EXPECT_EQ(clock.Now() - before, 8ms);
}

TEST_F(Bootloader, RecordsOutOfOrderOrUnerasedAreRefused) {
  struct Case {
    const char* name;
    bool erase;
    std::vector<sim::FirmwareRecord> records;  // the last is refused
  };
  const Case cases[] = {
      {"not erased", false, {sim::HeaderRecord(0x0119)}},
      {"data first", true, {sim::DataRecord(0, Bytes(32, 1))}},
      {"end first", true, {sim::EndRecord()}},
      {"second header", true, {sim::HeaderRecord(0x0119), sim::HeaderRecord(0x0119)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new device, so the erase and the records of an earlier case cannot affect
    // it.
    const auto id = bus.Add({});
    auto device = InBootloader(id);
    if (c.erase) {
      ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
    }
    // Sends all records but the last. For a case with a single record the loop does not run, and
    // that record is the refused one.
    for (std::size_t i = 0; i + 1 < c.records.size(); ++i)
      ASSERT_TRUE(Send(*device, RecordReport(c.records[i])));
    EXPECT_FALSE(Send(*device, RecordReport(c.records.back())));
    EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Bootloader);
    // A refused report is logged too, as the newest entry with ok false.
    EXPECT_FALSE(bus.Log().All().back().ok);
  }
}

TEST_F(Bootloader, ConfiguredRefusalAndUnplugHitTheirRecord) {
  sim::DeviceConfig refusing;
  // Records are counted from 1 with the header as the first, so 2 is the first data record. The
  // pre-transfer is not counted.
  refusing.bootloaderFaults.refuseRecord = 2;
  const auto r = bus.Add(refusing);
  auto device = InBootloader(r);
  ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
  ASSERT_TRUE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));
  EXPECT_FALSE(Send(*device, RecordReport(sim::DataRecord(0, Bytes(32, 1)))));
  EXPECT_TRUE(bus.IsPlugged(r));

  sim::DeviceConfig unplugging;
  unplugging.bootloaderFaults.unplugAtRecord = 2;
  unplugging.replugAfterMs = 500;
  const auto u = bus.Add(unplugging);
  device = InBootloader(u);
  ASSERT_TRUE(Send(*device, Report(kPreTransfer)));
  ASSERT_TRUE(Send(*device, RecordReport(sim::HeaderRecord(0x0119))));
  EXPECT_FALSE(Send(*device, RecordReport(sim::DataRecord(0, Bytes(32, 1)))));
  EXPECT_FALSE(bus.IsPlugged(u));
  clock.Advance(500ms);
  // The refusing device never left the bus, so the listing has two entries once this one is back.
  EXPECT_TRUE(bus.IsPlugged(u) || bus.Enumerate().size() == 2);
  EXPECT_EQ(bus.Mode(u), sim::DeviceMode::Bootloader);  // its flash is half written
  EXPECT_TRUE(bus.Current(u).unplugDone);
}

TEST_F(Bootloader, TimedUnplugHappensOnceAtItsTime) {
  sim::DeviceConfig config;
  config.events = {{2000ms, sim::TimedEvent::Kind::ConfiguredUnplug, 0}};
  const auto id = bus.Add(config);
  clock.Advance(1999ms);
  EXPECT_EQ(bus.Enumerate().size(), 1u);
  clock.Advance(1ms);
  EXPECT_TRUE(bus.Enumerate().empty());
  // No replugAfterMs is set, so the test brings the device back itself. Still being listed 10 s
  // later shows that the event does not fire a second time.
  bus.Replug(id);
  clock.Advance(10s);
  EXPECT_EQ(bus.Enumerate().size(), 1u);
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);
}

TEST_F(Bootloader, TimedUnplugDueOffTheBusWaitsForTheReturnAndReplugs) {
  sim::DeviceConfig config;
  config.events = {{1000ms, sim::TimedEvent::Kind::ConfiguredUnplug, 0}};
  config.replugAfterMs = 300;
  const auto id = bus.Add(config);
  clock.Advance(900ms);
  ASSERT_TRUE(Send(*Open(id), Report(kSwitch)));  // off the bus until 2400 ms, the unplug's time among them
  clock.Advance(600ms);
  EXPECT_TRUE(bus.Enumerate().empty());
  EXPECT_FALSE(bus.Current(id).unplugDone);
  // The clock now stands at 900 + 600 + 900 = 2400 ms, the moment the switched device returns.
  clock.Advance(900ms);
  const auto back = bus.Enumerate();  // back in its bootloader; the unplug comes at the next use
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].product, "Quorvel GPS Clock Bootloader");
  // The same call at the same time now finds nothing, which is why the first listing was kept in a
  // variable.
  EXPECT_TRUE(bus.Enumerate().empty());
  EXPECT_TRUE(bus.Current(id).unplugDone);
  // The 300 ms count from the delayed unplug at 2400 ms, not from its planned time of 1000 ms, so
  // the device is back at 2700 ms.
  clock.Advance(300ms);
  ASSERT_EQ(bus.Enumerate().size(), 1u);
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);  // a power-up with a whole application
}

TEST_F(Bootloader, SerialNumberReportChangesTheSerialInEitherMode) {
  const auto id = bus.Add({});
  auto device = Open(id);
  // The two letters SN mark the command, and what follows up to the zeros is the new serial.
  ASSERT_TRUE(Send(*device, Report({'S', 'N', 'Q', 'V', '0', '0', '4', '2'})));
  // The handle opened before the change reports the new serial at once, without being reopened.
  EXPECT_EQ(device->SerialNumberString(), "QV0042");
  EXPECT_EQ(bus.Enumerate()[0].serialNumber, "QV0042");
  device = InBootloader(id);
  ASSERT_TRUE(Send(*device, Report({'S', 'N', 'B', 'L', '0', '0', '0', '1'})));
  EXPECT_EQ(device->SerialNumberString(), "BL0001");
}

TEST_F(Bootloader, BootloaderSendsNoInputReports) {
  const auto id = bus.Add({});
  auto device = InBootloader(id);
  clock.Advance(100ms);
  // An application emits a 65-byte report every 10 ms, so this has room for the ten that 100 ms
  // would bring.
  Bytes buffer(650, 0);
  const auto t = device->ReadInputReports(buffer);
  // Having nothing to read is a success with 0 bytes, not a failed transfer as on a dead handle.
  EXPECT_TRUE(t.ok);
  EXPECT_EQ(t.bytes, 0u);
}

TEST(BootloaderConfig, ExampleFilesLoad) {
  std::string error;
  const auto unplug =
      sim::LoadSimulation(std::string(QUORVEL_SOURCE_DIR) + "/sim/examples/unplug_mid_update.json", error);
  ASSERT_TRUE(unplug) << error;
  EXPECT_EQ((*unplug)[0].bootloaderFaults.unplugAtRecord, 300u);
  EXPECT_EQ((*unplug)[0].replugAfterMs, 2000u);
  const auto boot =
      sim::LoadSimulation(std::string(QUORVEL_SOURCE_DIR) + "/sim/examples/bootloader_only.json", error);
  ASSERT_TRUE(boot) << error;
  EXPECT_EQ((*boot)[0].mode, sim::DeviceMode::Bootloader);
  // The value in the file takes the place of the default 1500 ms.
  EXPECT_EQ((*boot)[0].reenumerationMs, 4000u);
}

TEST(BootloaderConfig, FileKeysOfTheBootloader) {
  std::string error;
  const auto devices = sim::ParseSimulation(R"({"devices": [{"mode": "bootloader", "flash_erased": true,
      "reenumeration_ms": 3000, "record_write_ms": 0, "refuse_record": 7, "unplug_at_record": 9, "unplug_at_ms": 4000,
      "replug_after_ms": 250, "bootloader_serial": false}]})",
                                            ".", error);
  ASSERT_TRUE(devices) << error;
  const auto& d = (*devices)[0];
  EXPECT_EQ(d.mode, sim::DeviceMode::Bootloader);
  // The JSON has no key for this here; it follows from the bootloader mode.
  EXPECT_FALSE(d.applicationValid);
  EXPECT_TRUE(d.flashErased);
  EXPECT_EQ(d.reenumerationMs, 3000u);
  // An explicit 0 is kept as a valid time and not replaced by the default.
  EXPECT_EQ(d.recordWriteMs, 0u);
  EXPECT_EQ(d.bootloaderFaults.refuseRecord, 7u);
  EXPECT_EQ(d.bootloaderFaults.unplugAtRecord, 9u);
  // The key unplug_at_ms does not fill a field of its own but becomes an entry in the list of
  // timed events.
  EXPECT_EQ(d.events, (std::vector<sim::TimedEvent>{{4000ms, sim::TimedEvent::Kind::ConfiguredUnplug, 0}}));
  EXPECT_EQ(d.replugAfterMs, 250u);
  EXPECT_FALSE(d.bootloaderSerial);
  EXPECT_FALSE(sim::ParseSimulation(R"({"devices": [{"mode": "dfu"}]})", ".", error));
  // The message names the device by its index and the key, then the accepted values and the one
  // found.
  EXPECT_EQ(error, "devices[0].mode: expected \"application\" or \"bootloader\", got \"dfu\"");
}

}  // namespace
