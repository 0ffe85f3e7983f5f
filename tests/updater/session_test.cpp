// The updater's flows against the simulated device, step by step on a manual clock.
#include "core/updater/session.h"

#include <gtest/gtest.h>

#include "session_fixture.h"
#include "sim/simulation_state.h"

namespace {

using namespace std::chrono_literals;
using core::updater::Outcome;
using core::updater::Start;
using testing_support::Bytes;
using testing_support::InBootloader;
using testing_support::SimImage;

// The build's default sequences (README), each after the report ID 0.
const Bytes kSwitch = {0x00, 0x51, 0x42, 0x4C};
const Bytes kPreTransfer = {0x00, 0x51, 0x56, 0x50, 0x52, 0x45, 0x46, 0x57, 0x31};

Bytes Padded(Bytes head, std::size_t length = 65) {
  head.resize(length, 0);
  return head;
}

// The firmware-data report of record k of `image`: 0, its 40 bytes, zeros.
Bytes DataReport(const Bytes& image, std::size_t k, std::size_t length = 65) {
  Bytes report(length, 0);
  // Record 3, for example, is copied from image bytes 120 to 159 into report bytes 1 to 40. The
  // length must be at least 41 and the image must hold record k, because copy_n checks neither.
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(40 * k), 40, report.begin() + 1);
  return report;
}

// A type of its own gives the suite its name, which also goes into the scratch folder's name. It
// shares that name with the class under test, so the tests spell the latter out as
// core::updater::UpdaterSession.
class UpdaterSession : public testing_support::SessionTest {};

TEST_F(UpdaterSession, StartUpShowsTheDeviceIdentity) {
  // A default configuration is a device in application mode with the serial SIM001 and firmware
  // 1.18; many tests below rely on it.
  bus.Add({});
  Load();
  const auto& c = session->View().captions;
  EXPECT_EQ(c.manufacturer, " Quorvel Labs");
  EXPECT_EQ(c.product, " Quorvel GPS Clock");
  EXPECT_EQ(c.version, " 1.18");
  EXPECT_EQ(c.serialNumber, " SIM001");
  EXPECT_TRUE(session->Link().Connected());
  EXPECT_FALSE(session->View().locked);
  // 100 ms between the three string reads.
  const auto reads = bus.Log().Only({sim::RequestKind::ManufacturerString, sim::RequestKind::ProductString,
                                     sim::RequestKind::SerialNumberString});
  ASSERT_EQ(reads.size(), 3u);
  // The times can be compared exactly because the clock moves just when Drive sleeps for the pause
  // a step returned.
  EXPECT_EQ(reads[1].time - reads[0].time, 100ms);
  EXPECT_EQ(reads[2].time - reads[1].time, 100ms);
}

TEST_F(UpdaterSession, NoDeviceAtStartUpBlanksTheCaptionsAndEveryActionDoesNothing) {
  Load();
  const auto& c = session->View().captions;
  EXPECT_EQ(c.manufacturer, "");
  EXPECT_EQ(c.product, "");
  // The version caption keeps its leading blank even when there is no version, while the other
  // three captions become empty.
  EXPECT_EQ(c.version, " ");
  EXPECT_EQ(c.serialNumber, "");
  // Plugged in later: not noticed.
  bus.Add({});
  // The start does not search for a device when the load found none; a new search has to be asked
  // for. The image is valid, so the missing link is the sole reason for the result.
  EXPECT_EQ(session->StartUpgrade(Image(SimImage(0x119, 2))), Start::NotConnected);
  EXPECT_EQ(session->StartForceBootloader(), Start::NotConnected);
  EXPECT_EQ(session->StartSetSerialNumber("QV0001"), Start::NotConnected);
  // Neither the load nor the three attempts made a request to a device, including the one added in
  // between.
  EXPECT_TRUE(bus.Log().All().empty());
}

TEST_F(UpdaterSession, OnlyABootloaderAttachedShowsItsOwnIdentity) {
  bus.Add(InBootloader());
  Load();
  const auto& c = session->View().captions;
  EXPECT_EQ(c.product, " Quorvel GPS Clock Bootloader");
  EXPECT_EQ(c.version, " 1.0");
  EXPECT_EQ(c.serialNumber, " SIM001");
}

TEST_F(UpdaterSession, SeveralDevicesWithoutASerialOpenNoneAndSayWhy) {
  // The mix of modes matters: a lone bootloader among the devices must not be preferred over the
  // application device when no serial was given.
  sim::DeviceConfig second = InBootloader();
  second.serialNumber = "SECOND";
  bus.Add({});
  bus.Add(second);
  Load();
  EXPECT_FALSE(session->Link().Connected());
  EXPECT_EQ(session->View().captions.serialNumber, "");
  EXPECT_EQ(session->View().captions.version, " ");
  EXPECT_EQ(session->View().button, "Several devices attached");
  EXPECT_EQ(
      session->View().problem,
      "Several devices are attached: SIM001 (application mode), SECOND (bootloader mode). Unplug all but "
      "the one to update and try again, or update one with quorvel-cli update --serial SERIAL.");
  EXPECT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::NotConnected);
  EXPECT_EQ(session->StartForceBootloader(), Start::NotConnected);
  EXPECT_EQ(session->StartSetSerialNumber("QV0001"), Start::NotConnected);
  // The serial numbers and modes in the message were learned without opening either device.
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::Open}).empty());
}

TEST_F(UpdaterSession, ASerialNumberChoosesAmongSeveral) {
  sim::DeviceConfig second;
  second.serialNumber = "SECOND";
  bus.Add({});
  bus.Add(second);
  // Load() builds a session without a serial number, so tests that choose by serial build their
  // own and then drive the load themselves.
  session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "SECOND");
  ASSERT_EQ(session->StartLoad(), Start::Started);
  Drive();
  EXPECT_EQ(session->View().captions.serialNumber, " SECOND");
  // A serial that matches nothing opens no device, even though two are attached. LastChoice tells
  // this case apart from having several to choose from.
  session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "THIRD1");
  ASSERT_EQ(session->StartLoad(), Start::Started);
  Drive();
  EXPECT_FALSE(session->Link().Connected());
  EXPECT_EQ(session->Link().LastChoice(), core::link::Choice::NoSuchSerial);
}

TEST_F(UpdaterSession, ADevicePluggedInAfterTheChoiceVoidsIt) {
  bus.Add({});
  Load();
  sim::DeviceConfig second;
  second.serialNumber = "SECOND";
  bus.Add(second);
  bus.Log().Clear();
  // Starting looks at the bus again before sending. With two devices and no serial, the choice
  // made at load is no longer certain, so the link is dropped, the captions are blanked and no
  // report goes out.
  EXPECT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::NotConnected);
  EXPECT_FALSE(session->Link().Connected());
  EXPECT_EQ(session->View().captions.serialNumber, "");
  EXPECT_TRUE(Sent().empty());
  // Searching again says why.
  ASSERT_EQ(session->StartSearch(), Start::Started);
  Drive();
  EXPECT_EQ(session->View().button, "Several devices attached");
}

TEST_F(UpdaterSession, WholeUpdateFromApplicationMode) {
  const auto id = bus.Add({});
  Load();
  // SimImage puts a header record before the data records and an end record after them: 1 + 3 + 1
  // = 5.
  const Bytes image = SimImage(0x119, 3);  // 5 records
  ASSERT_EQ(session->StartUpgrade(Image(image)), Start::Started);
  Drive();

  // Drive notes a caption just when it differs from the last one, so this is the order of phases
  // and not a count of steps. The last caption stays on after success.
  EXPECT_EQ(captions, (std::vector<std::string>{"Upgrade Firmware", "Switching to bootloader...",
                                                "Updating firmware...", "Finishing..."}));
  const auto sent = Sent();
  // One switch report, one pre-transfer report and five records.
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0], Padded(kSwitch));
  EXPECT_EQ(sent[1], Padded(kPreTransfer));
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(sent[2 + k], DataReport(image, k)) << k;
  // The bar after each record: records sent / (records + the short read).
  EXPECT_EQ(fractions, (std::vector<double>{1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6}));
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(session->ExitStatus(), 0);
  // The bar returns to zero at the end, which is why the fractions are collected while the flow
  // runs.
  EXPECT_EQ(session->View().barFraction, 0.0);
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);
  EXPECT_EQ(session->Link().Mode(), core::link::DeviceMode::Application);
  EXPECT_EQ(session->View().captions.version, " 1.19");
  // Success leaves the window locked, unlike the failures below, which unlock it for another try.
  EXPECT_TRUE(session->View().locked);
}

TEST_F(UpdaterSession, ImagesOfWholeRecordsAndWithATail) {
  struct Case {
    std::size_t tail;
  };
  for (const Case c : {Case{0}, Case{7}}) {
    SCOPED_TRACE(c.tail);
    // Both rounds share the fixture, so its log and recorded lists are emptied here; otherwise the
    // second round would be judged with the entries of the first.
    bus.Log().Clear();
    captions.clear();
    fractions.clear();
    sentRecords.clear();
    const auto id = bus.Add(InBootloader());
    session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "SIM001");
    bus.Log().Clear();
    ASSERT_EQ(session->StartLoad(), Start::Started);
    Drive();
    const Bytes image = SimImage(0x119, 2, c.tail);  // N = 4 records, then the tail
    const auto loaded = Image(image);
    // The total is one more than the 4 whole records, with or without the tail, because it counts
    // the short read at the end of the file.
    EXPECT_EQ(loaded.RecordTotal(), 5u);
    ASSERT_EQ(session->StartUpgrade(loaded), Start::Started);
    Drive();
    const auto records = bus.Log().SentReports();
    ASSERT_EQ(records.size(), 5u);  // the pre-transfer and N data reports
    // Report 0 is the pre-transfer, so report 4 carries record 3, the end record. The 7 tail bytes
    // cause no further report.
    EXPECT_EQ(records[4], DataReport(image, 3));
    EXPECT_EQ(fractions.back(), 4.0 / 5);
    EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
    // The next round adds a device with the same serial; leaving this one attached would make
    // SIM001 ambiguous.
    bus.Unplug(id);
  }
}

TEST_F(UpdaterSession, DeviceAlreadyInBootloaderSendsNoSwitchReport) {
  bus.Add(InBootloader());
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  // The switching caption is missing because the flow goes straight to the status read when the
  // link is already to a bootloader.
  EXPECT_EQ(captions, (std::vector<std::string>{"Upgrade Firmware", "Updating firmware...", "Finishing..."}));
  EXPECT_EQ(Sent().front(), Padded(kPreTransfer));
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
}

TEST_F(UpdaterSession, StatusBytesZeroSendNoPreTransfer) {
  auto config = InBootloader();
  config.flashErased = true;  // status bytes 1 and 2 are 0
  bus.Add(config);
  Load();
  const Bytes image = SimImage(0x119, 1);
  ASSERT_EQ(session->StartUpgrade(Image(image)), Start::Started);
  Drive();
  const auto gets = bus.Log().Only({sim::RequestKind::GetFeature});
  // The status is read once per update, not once per record.
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].bytes[1], 0x00);
  EXPECT_EQ(gets[0].bytes[2], 0x00);
  // With both status bytes zero, the first report is already record 0.
  EXPECT_EQ(Sent().front(), DataReport(image, 0));
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
}

TEST_F(UpdaterSession, FailedStatusReadSendsNoPreTransfer) {
  const auto id = bus.Add(InBootloader());
  Load();
  // This is set after the load so that the load's own requests do not use up the one refusal.
  bus.RefuseNextRequests(id, 1);  // the status read
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  // A status that cannot be read is treated as one that asks for nothing: the flow goes on to the
  // records instead of stopping here.
  for (const auto& report : Sent()) EXPECT_NE(report, Padded(kPreTransfer));
  // This bootloader takes no record into flash that was not erased.
  EXPECT_EQ(session->View().button, "Record 1 refused");
  EXPECT_EQ(session->ExitStatus(), 1);
}

TEST_F(UpdaterSession, FirstRecordRefusedEndsTheTransferAndClosesTheLink) {
  auto config = InBootloader();
  config.bootloaderFaults.refuseRecord = 1;
  const auto id = bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 3))), Start::Started);
  Drive();
  const auto sent = bus.Log().Only({sim::RequestKind::SendFeature});
  // The log keeps refused requests too, so the count of two shows that the record was tried once,
  // with no repeat and no record after it.
  ASSERT_EQ(sent.size(), 2u);  // the pre-transfer, the refused record; nothing after it
  EXPECT_FALSE(sent[1].ok);
  // Progress counts accepted records. None was, so no fraction was recorded and the bar stayed at
  // zero.
  EXPECT_TRUE(fractions.empty());
  EXPECT_EQ(session->View().recordsSent, 0u);
  EXPECT_EQ(session->View().barFraction, 0.0);
  EXPECT_EQ(session->View().button, "Record 1 refused");
  EXPECT_EQ(session->View().problem,
            "The bootloader refused record 1 of 5 (or the device was unplugged); the device stays in "
            "bootloader mode. Run the update again.");
  EXPECT_EQ(session->LastOutcome(), Outcome::Failed);
  EXPECT_EQ(session->ExitStatus(), 1);
  // The handle has to be closed on failure as well, or the next attempt would meet a device still
  // held open.
  EXPECT_EQ(bus.OpenHandles(id), 0u);
  EXPECT_FALSE(session->View().locked);  // a retry may follow
}

TEST_F(UpdaterSession, ImagesThatCannotBeSentSwitchNothing) {
  const auto id = bus.Add({});
  Load();
  bus.Log().Clear();
  // Writing the file and then removing it gives a missing path inside a folder that does exist.
  const auto missing = testing_support::WriteFile("gone.bin", {});
  std::filesystem::remove(missing);
  struct Case {
    std::filesystem::path path;
    const char* caption;
  };
  const Case cases[] = {
      {missing, "Cannot update: image file missing"},
      {testing_support::WriteFile("empty.bin", {}), "Cannot update: image file empty"},
      {testing_support::WriteFile("short.bin", Bytes(39, 1)), "Cannot update: image has no record"},
      {missing.parent_path(), "Cannot update: image is not a file"},
  };
  for (const auto& c : cases) {
    // The image is judged before the link is used, and the result comes back from the start call
    // itself, so there is no flow to drive.
    EXPECT_EQ(session->StartUpgrade(core::updater::LoadFirmwareImage(c.path)), Start::Refused);
    EXPECT_EQ(session->View().button, c.caption);
    EXPECT_FALSE(session->View().locked);  // the window stays usable
    EXPECT_EQ(session->ExitStatus(), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  // Four refused images caused no request at all, so the device was not put into its bootloader
  // for an update that could not follow.
  EXPECT_TRUE(bus.Log().All().empty());
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Application);
  // A good image afterwards still updates.
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_EQ(session->ExitStatus(), 0);
}

TEST_F(UpdaterSession, ShortBootloaderReportFailsBeforeTheFirstRecord) {
  auto config = InBootloader();
  // After the report ID, 40 bytes leave room for 39, one less than a record.
  config.featureReportLength = 40;
  bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_TRUE(Sent().empty());
  // The length is checked before the status read, so not even the pre-transfer is sent, although
  // it would fit.
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::GetFeature}).empty());
  EXPECT_EQ(session->View().button, "Bootloader reports too short");
  EXPECT_EQ(session->ExitStatus(), 1);
}

TEST_F(UpdaterSession, BootloaderAt41BytesTakesTheRecords) {
  auto config = InBootloader();
  // 41 is the smallest length that works: the report ID and the 40 bytes of a record, with no
  // padding.
  config.featureReportLength = 41;
  bus.Add(config);
  Load();
  const Bytes image = SimImage(0x119, 1);
  ASSERT_EQ(session->StartUpgrade(Image(image)), Start::Started);
  Drive();
  // Index 1, because the flash is not erased at the start and the pre-transfer report comes first.
  EXPECT_EQ(Sent()[1], DataReport(image, 0, 41));
  EXPECT_EQ(session->ExitStatus(), 0);
}

TEST_F(UpdaterSession, RecordsGoOnlyToTheBootloaderAndItsWaitHasALimit) {
  sim::DeviceConfig config;
  // The device stays away for 600 s, ten times the wait for the bootloader, so the limit ends the
  // flow.
  config.reenumerationMs = 600000;
  bus.Add(config);
  Load();
  const auto clicked = clock.Now();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kSwitch)});
  EXPECT_EQ(session->View().button, "No bootloader found");
  // The upper bound shows that the flow stops soon after its 60 s. The manual clock makes this
  // minute pass without real waiting.
  EXPECT_GE(clock.Now() - clicked, 60s);
  EXPECT_LT(clock.Now() - clicked, 61s);
  EXPECT_EQ(session->ExitStatus(), 1);
}

TEST_F(UpdaterSession, ApplicationDeviceBesideTheSwitchedOneIsNotTakenForTheBootloader) {
  sim::DeviceConfig slow;
  // For five seconds after the switch the other device is the one left on the bus, which is when
  // it could be mistaken for the bootloader.
  slow.reenumerationMs = 5000;
  bus.Add(slow);
  sim::DeviceConfig other;
  other.serialNumber = "OTHER1";
  const auto otherId = bus.Add(other);
  session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "SIM001");
  ASSERT_EQ(session->StartLoad(), Start::Started);
  Drive();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_EQ(session->ExitStatus(), 0);
  // The path is checked on each feature report, the switch included, so a single stray report to
  // the other device fails the test.
  for (const auto& request : bus.Log().Only({sim::RequestKind::SendFeature})) {
    EXPECT_NE(request.path, bus.Path(otherId));
  }
}

// Devices that join the bus while a flow runs are never taken for the one it switched.
TEST_F(UpdaterSession, TheFlowFollowsTheDeviceItSwitched) {
  sim::DeviceConfig slow;
  slow.reenumerationMs = 3000;
  const auto id = bus.Add(slow);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 2))), Start::Started);
  // One step sends the switch report and returns the pause after it. The pause is not slept here,
  // so the second device joins before time moves on.
  ASSERT_TRUE(session->Step());  // the switch report is out; the device is off the bus
  auto waiting = InBootloader();
  // This bootloader is ready at once, while the right one needs 3 s to appear. Taking the first
  // bootloader seen would update the wrong device.
  waiting.serialNumber = "OTHER1";
  const auto otherBootloader = bus.Add(waiting);
  Drive();
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
  for (const auto& request : bus.Log().Only({sim::RequestKind::SendFeature})) {
    // A simulated device keeps its path through the change of mode, so one comparison covers the
    // switch report and the records.
    EXPECT_EQ(request.path, bus.Path(id));
  }
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
  EXPECT_EQ(bus.Mode(otherBootloader), sim::DeviceMode::Bootloader);
}

TEST_F(UpdaterSession, AnotherApplicationDeviceIsNotTheDeviceComingBack) {
  auto config = InBootloader();
  // The device starts in its bootloader, so the 5 s delay affects just its return after the
  // transfer.
  config.reenumerationMs = 5000;
  const auto id = bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 4))), Start::Started);
  while (session->View().recordsSent < 2) clock.Sleep(*session->Step());
  // Two of the six records are out at this point. The newcomer is in application mode, just what
  // the flow waits for after the transfer, and differs by its serial number.
  sim::DeviceConfig other;
  other.serialNumber = "OTHER1";
  bus.Add(other);
  const auto lastRecordBefore = clock.Now();
  Drive();
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(session->View().captions.serialNumber, " SIM001");
  EXPECT_EQ(session->View().captions.version, " 1.19");
  // The flow did not finish before the updated device's own 5 s were over, so the newcomer did not
  // end the wait.
  EXPECT_GE(clock.Now() - lastRecordBefore, 5s);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
}

TEST_F(UpdaterSession, BootloaderWithoutASerialIsTakenOnlyWhenTheDeviceWasAlone) {
  sim::DeviceConfig noSerialBootloader;
  // In bootloader mode this device reports no serial, so after the switch SIM001 cannot be found
  // by its number.
  noSerialBootloader.bootloaderSerial = false;
  {
    SCOPED_TRACE("alone");
    const auto id = bus.Add(noSerialBootloader);
    session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "SIM001");
    ASSERT_EQ(session->StartLoad(), Start::Started);
    Drive();
    ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
    Drive();
    EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
    EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
    bus.Unplug(id);
  }
  {
    SCOPED_TRACE("beside another device");
    // A fresh clock and bus keep the first half's requests and elapsed time out of these checks.
    platform::ManualClock clock2;
    sim::SimBus bus2(clock2);
    const auto id = bus2.Add(noSerialBootloader);
    sim::DeviceConfig other;
    other.serialNumber = "OTHER1";
    bus2.Add(other);
    core::updater::UpdaterSession second(bus2, clock2, "SIM001");
    ASSERT_EQ(second.StartLoad(), Start::Started);
    while (auto pause = second.Step()) clock2.Sleep(*pause);
    const auto clicked = clock2.Now();
    ASSERT_EQ(second.StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
    while (auto pause = second.Step()) clock2.Sleep(*pause);
    EXPECT_EQ(second.View().button, "Bootloader cannot be told apart");
    // With a second device attached there is no proof that the nameless bootloader is SIM001, so
    // the flow sends it no record.
    EXPECT_EQ(bus2.Log().SentReports(), std::vector<Bytes>{Padded(kSwitch)});  // no record to anyone
    // It gives up once the nameless bootloader appears and does not wait out the 60 s limit.
    EXPECT_LT(clock2.Now() - clicked, 5s);
    EXPECT_TRUE(bus2.Current(id).applicationValid);
    EXPECT_FALSE(second.View().locked);
  }
}

TEST_F(UpdaterSession, ReportsTooShortForTheSwitchAreRefusedAtOnce) {
  // The switch report needs 4 bytes, so each of these lengths is too short; 3 is the nearest miss.
  for (const std::size_t length : {1u, 2u, 3u}) {
    SCOPED_TRACE(length);
    platform::ManualClock clock2;
    sim::SimBus bus2(clock2);
    sim::DeviceConfig config;
    config.featureReportLength = length;
    bus2.Add(config);
    core::updater::UpdaterSession second(bus2, clock2);
    ASSERT_EQ(second.StartLoad(), Start::Started);
    while (auto pause = second.Step()) clock2.Sleep(*pause);
    const auto start = clock2.Now();
    // The start still answers Started, because the image and the link are fine; the length problem
    // shows up when the flow runs.
    ASSERT_EQ(second.StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
    while (auto pause = second.Step()) clock2.Sleep(*pause);
    EXPECT_EQ(second.View().button, "Reports too short");
    EXPECT_EQ(second.ExitStatus(), 1);
    ASSERT_EQ(second.StartForceBootloader(), Start::Started);
    while (auto pause = second.Step()) clock2.Sleep(*pause);
    EXPECT_EQ(second.LastOutcome(), Outcome::Failed);
    // Both flows together stay under a second: no switch was sent, so there is no bootloader to
    // wait for.
    EXPECT_LT(clock2.Now() - start, 1s);
    EXPECT_TRUE(bus2.Log().SentReports().empty());
  }
}

TEST_F(UpdaterSession, ShortBootloaderAfterItsOwnSwitchSaysTheApplicationIsIntact) {
  sim::DeviceConfig config;
  // 40 bytes hold the 4-byte switch report but not a record, so the device does change mode and
  // the update fails after that.
  config.featureReportLength = 40;
  const auto id = bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kSwitch, 40)});
  EXPECT_EQ(session->View().problem,
            "The bootloader's feature report is 40 bytes long, too short for a 40-byte record (41 bytes "
            "needed). Nothing was sent to it: the application firmware is still valid, and unplugging and "
            "replugging the device brings it back.");
  // No pre-transfer report was sent, so the flash was not erased; the advice in the message
  // depends on that.
  EXPECT_TRUE(bus.Current(id).applicationValid);
}

TEST_F(UpdaterSession, DeviceThatStaysInItsBootloaderIsAFailure) {
  bus.Add(InBootloader());
  Load();
  // No end record: the bootloader never leaves the bus.
  Bytes image;
  // The image is built by hand from a header and one data record, since SimImage would add the end
  // record that makes the bootloader restart.
  for (const sim::FirmwareRecord& record : {sim::HeaderRecord(0x119), sim::DataRecord(0, Bytes(32, 1))}) {
    image.insert(image.end(), record.begin(), record.end());
  }
  ASSERT_EQ(session->StartUpgrade(Image(image)), Start::Started);
  Drive();
  // The transfer itself went through. The update still fails, because success requires the device
  // to be seen again in application mode.
  EXPECT_EQ(session->View().button, "Device still in bootloader");
  EXPECT_EQ(session->LastOutcome(), Outcome::Failed);
  EXPECT_EQ(session->ExitStatus(), 1);
}

TEST_F(UpdaterSession, DeviceThatDoesNotComeBackEndsTheWaitAfter120Seconds) {
  auto config = InBootloader();
  // Starting in bootloader mode skips the wait after the switch, so this delay meets the wait for
  // the device's return, which has its own limit.
  config.reenumerationMs = 600000;
  bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  EXPECT_EQ(session->View().button, "Device did not come back");
  EXPECT_EQ(session->ExitStatus(), 1);
  // The limit is measured from the last record, not from the start, so the length of the transfer
  // does not shorten it.
  const auto lastRecord = bus.Log().Only({sim::RequestKind::SendFeature}).back().time;
  EXPECT_GE(clock.Now() - lastRecord, 120s);
  EXPECT_LT(clock.Now() - lastRecord, 121s);
}

TEST_F(UpdaterSession, CancelInAWaitEndsItAndClosesTheLink) {
  const auto id = bus.Add({});
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  ASSERT_TRUE(session->Step());  // the switch report is out
  // The request is noted here and acted on by the next steps, so the flow still has to be driven
  // to its end.
  session->RequestCancel();
  Drive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kSwitch)});
  EXPECT_EQ(session->LastOutcome(), Outcome::Cancelled);
  EXPECT_EQ(session->View().problem,
            "Closed while waiting for the device to start its bootloader; the link to the device is closed.");
  // A cancelled flow has its own outcome but the same exit status as a failed one.
  EXPECT_EQ(session->ExitStatus(), 1);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
}

TEST_F(UpdaterSession, CancelDuringTheTransferTakesEffectWhenItEnds) {
  const auto id = bus.Add(InBootloader());
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 4))), Start::Started);
  while (session->View().recordsSent < 2) clock.Sleep(*session->Step());
  // Stopping now would leave the device with part of its firmware, so the request is held back
  // until the transfer is over.
  session->RequestCancel();
  Drive();
  EXPECT_EQ(session->View().recordsSent, 6u);  // every record went out
  // The pre-transfer report and the six records: header, four data records, end.
  EXPECT_EQ(Sent().size(), 7u);
  EXPECT_EQ(session->LastOutcome(), Outcome::Cancelled);
  // rfind with position 0 can match just at the start, so a result of 0 means that the text begins
  // with this sentence.
  EXPECT_EQ(
      session->View().problem.rfind("Closed while waiting for the device to come back after the transfer", 0),
      0u);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
}

TEST_F(UpdaterSession, ForceBootloaderThenUpgradeSendsNoSecondSwitch) {
  const auto id = bus.Add({});
  Load();
  ASSERT_EQ(session->StartForceBootloader(), Start::Started);
  Drive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kSwitch)});
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Bootloader);
  // The session now holds a link to the bootloader, which lets the upgrade below go ahead without
  // a new search.
  EXPECT_EQ(session->Link().Mode(), core::link::DeviceMode::Bootloader);
  EXPECT_FALSE(session->View().locked);
  EXPECT_EQ(session->View().button, "Upgrade Firmware");
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  const auto sent = Sent();
  // The log was not cleared between the two flows, so the one switch report counted is that of the
  // forced switch.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Padded(kSwitch)), 1);
  EXPECT_EQ(session->ExitStatus(), 0);
  EXPECT_EQ(bus.Current(id).firmwareVersion, 0x119);
}

TEST_F(UpdaterSession, ForceBootloaderInBootloaderModeSendsTheSwitchAgainAndWaits) {
  const auto id = bus.Add(InBootloader());
  Load();
  bus.Log().Clear();
  const auto start = clock.Now();
  ASSERT_EQ(session->StartForceBootloader(), Start::Started);
  Drive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kSwitch)});
  // The mode is the same before and after, so the elapsed time is what shows that the flow waited
  // for the device to leave and come back instead of accepting the old link.
  EXPECT_GE(clock.Now() - start, 1500ms);  // the simulated re-enumeration
  EXPECT_TRUE(session->Link().Connected());
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Bootloader);
}

TEST_F(UpdaterSession, ForceBootloaderGivesUpAfterItsLimit) {
  sim::DeviceConfig config;
  config.reenumerationMs = 600000;
  bus.Add(config);
  Load();
  const auto start = clock.Now();
  ASSERT_EQ(session->StartForceBootloader(), Start::Started);
  Drive();
  // The same 60 s limit holds here as for the switch inside an update.
  EXPECT_GE(clock.Now() - start, 60s);
  EXPECT_LT(clock.Now() - start, 61s);
  EXPECT_EQ(session->LastOutcome(), Outcome::Failed);
  EXPECT_EQ(
      session->View().problem,
      "The device did not come back in bootloader mode within 60 s. Check the cable; if it is in bootloader "
      "mode now: Run the update again.");
  EXPECT_FALSE(session->Link().Connected());
  // The window is unlocked without a link, so the user can search again once the device is back.
  EXPECT_FALSE(session->View().locked);
}

// A bus whose devices cannot read their manufacturer string.
class NoManufacturerBus final : public hid::Bus {
 public:
  // The inner bus is borrowed by reference, so it must outlive this wrapper and the devices opened
  // through it.
  explicit NoManufacturerBus(hid::Bus& inner) : m_inner(inner) {}
  std::vector<hid::DeviceInfo> Enumerate() override { return m_inner.Enumerate(); }
  hid::OpenResult Open(const std::string& path) override {
    auto opened = m_inner.Open(path);
    // Just a device that did open is wrapped; a failed open passes through with its error and no
    // device.
    if (opened.device) opened.device = std::make_unique<Device>(std::move(opened.device));
    return opened;
  }

 private:
  struct Device final : hid::Device {
    explicit Device(std::unique_ptr<hid::Device> d) : inner(std::move(d)) {}
    hid::Transfer SendFeatureReport(std::span<const std::uint8_t> r) override {
      return inner->SendFeatureReport(r);
    }
    hid::Transfer GetFeatureReport(std::span<std::uint8_t> b) override { return inner->GetFeatureReport(b); }
    hid::Transfer ReadInputReports(std::span<std::uint8_t> b) override { return inner->ReadInputReports(b); }
    // An empty optional stands for a failed read. The other calls go to the real device, so its
    // log still records them.
    std::optional<std::string> ManufacturerString() override { return std::nullopt; }
    std::optional<std::string> ProductString() override { return inner->ProductString(); }
    std::optional<std::string> SerialNumberString() override { return inner->SerialNumberString(); }
    hid::ReportLengths Lengths() const override { return inner->Lengths(); }
    std::unique_ptr<hid::Device> inner;
  };
  hid::Bus& m_inner;
};

TEST_F(UpdaterSession, UnreadableManufacturerShowsNoVersionAndStopsTheUpdateBeforeAnyRecord) {
  bus.Add(InBootloader());
  NoManufacturerBus failing(bus);
  session = std::make_unique<core::updater::UpdaterSession>(failing, clock);
  ASSERT_EQ(session->StartLoad(), Start::Started);
  Drive();
  const auto& c = session->View().captions;
  EXPECT_EQ(c.manufacturer, "");
  // Without the manufacturer string the version is blank too, while product and serial number are
  // still read and shown. One failed read does not stop the others.
  EXPECT_EQ(c.version, " ");
  EXPECT_EQ(c.product, " Quorvel GPS Clock Bootloader");
  EXPECT_EQ(c.serialNumber, " SIM001");
  ASSERT_EQ(session->StartUpgrade(Image(SimImage(0x119, 1))), Start::Started);
  Drive();
  // The pre-transfer report goes out before the bootloader's strings are found unreadable, and no
  // record follows it.
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded(kPreTransfer)});
  EXPECT_EQ(session->View().button, "Bootloader does not answer");
  EXPECT_EQ(session->ExitStatus(), 1);
}

TEST_F(UpdaterSession, SerialNumberOfNineCharactersSendsSixAndShowsTheNewOne) {
  bus.Add({});
  Load();
  bus.Log().Clear();
  ASSERT_EQ(session->StartSetSerialNumber("QV1234XYZ"), Start::Started);
  Drive();
  // After the ID come the letters S and N, then QV1234. The last three characters, XYZ, are
  // dropped.
  EXPECT_EQ(Sent(), std::vector<Bytes>{Padded({0x00, 0x53, 0x4E, 0x51, 0x56, 0x31, 0x32, 0x33, 0x34})});
  // The caption shows the serial read back from the device, so it has six characters although nine
  // were typed.
  EXPECT_EQ(session->View().captions.serialNumber, " QV1234");
  const auto serialRead = bus.Log().Only({sim::RequestKind::SerialNumberString}).back().time;
  const auto send = bus.Log().Only({sim::RequestKind::SendFeature}).back().time;
  EXPECT_EQ(serialRead - send, 1200ms);  // 1000 ms, then two 100 ms pauses between the string reads
}

TEST_F(UpdaterSession, SerialNumberInBootloaderModeIsSentAllTheSame) {
  bus.Add(InBootloader());
  Load();
  ASSERT_EQ(session->StartSetSerialNumber("BOOT01"), Start::Started);
  Drive();
  // Setting a serial number needs a link but no particular mode; the new value is read back from
  // the bootloader in the same way.
  EXPECT_EQ(session->View().captions.serialNumber, " BOOT01");
}

TEST_F(UpdaterSession, SerialNumberTextThatBreaksTheRuleSendsNothing) {
  bus.Add({});
  Load();
  bus.Log().Clear();
  // One text is too short, one has the right number of bytes but two that are not printable ASCII,
  // and one contains a tab.
  for (const char* text : {"QV12",
                           "QV\xC3\xA9"
                           "12",
                           "QV\t123"}) {
    EXPECT_EQ(session->StartSetSerialNumber(text), Start::Refused) << text;
  }
  EXPECT_TRUE(bus.Log().All().empty());
}

TEST_F(UpdaterSession, SerialNumberReadBackThatFailsIsNoSuccess) {
  const auto id = bus.Add({});
  Load();
  ASSERT_EQ(session->StartSetSerialNumber("QV1234"), Start::Started);
  // The report has been sent and the flow is in its pause before reading back, so the unplugging
  // hits the read and not the send.
  ASSERT_TRUE(session->Step());  // sent; the 1000 ms pause
  bus.Unplug(id);
  Drive();
  const auto& result = session->LastSerialNumber();
  EXPECT_EQ(result.sent, "QV1234");
  // Delivery and confirmation are kept apart: the device took the report, yet the flow fails
  // because the new number could not be read.
  EXPECT_TRUE(result.delivered);
  EXPECT_EQ(result.readBack, std::nullopt);
  EXPECT_EQ(session->LastOutcome(), Outcome::Failed);
  EXPECT_EQ(session->View().captions.serialNumber, " SIM001");  // the caption keeps its old text
}

TEST_F(UpdaterSession, AfterANewSerialNumberTheFlowsFollowIt) {
  const auto id = bus.Add({});
  session = std::make_unique<core::updater::UpdaterSession>(bus, clock, "SIM001");
  ASSERT_EQ(session->StartLoad(), Start::Started);
  Drive();
  ASSERT_EQ(session->StartSetSerialNumber("QV1234"), Start::Started);
  Drive();
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
  // The session was told to follow SIM001, a number that no longer exists. It has to follow QV1234
  // now, or it would not find the device again after the switch.
  ASSERT_EQ(session->StartForceBootloader(), Start::Started);
  Drive();
  EXPECT_EQ(session->LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(bus.Mode(id), sim::DeviceMode::Bootloader);
  EXPECT_EQ(session->View().captions.serialNumber, " QV1234");
}

TEST_F(UpdaterSession, UnplugMidTransferIsRecoveredByASecondRunWithTheState) {
  sim::DeviceConfig config;
  // The device drops off the bus at the third of the five records, leaving an incomplete
  // application behind.
  config.bootloaderFaults.unplugAtRecord = 3;
  const Bytes image = SimImage(0x119, 3);
  bus.Add(config);
  Load();
  ASSERT_EQ(session->StartUpgrade(Image(image)), Start::Started);
  Drive();
  EXPECT_EQ(session->View().button, "Record 3 refused");
  EXPECT_EQ(session->ExitStatus(), 1);
  const auto state = testing_support::WriteFile("state.json", {});
  std::filesystem::remove(state);
  std::string error;
  ASSERT_TRUE(sim::SaveSimulationState(state, bus, error)) << error;

  // The second run: the same configuration, the saved state.
  std::vector<sim::DeviceConfig> devices{config};
  // The configuration still describes the device as first set up; loading lays the saved state
  // over it, which is why the mode below is the bootloader's.
  ASSERT_TRUE(sim::LoadSimulationState(state, devices, error)) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Bootloader);
  platform::ManualClock clock2;
  sim::SimBus bus2(clock2);
  const auto id = bus2.Add(devices[0]);
  core::updater::UpdaterSession second(bus2, clock2);
  ASSERT_EQ(second.StartLoad(), Start::Started);
  while (auto pause = second.Step()) clock2.Sleep(*pause);
  ASSERT_EQ(second.StartUpgrade(Image(image)), Start::Started);
  while (auto pause = second.Step()) clock2.Sleep(*pause);
  // The second run gets past record 3, so the unplugging does not strike again once the state is
  // loaded. It sends the whole image from the first record.
  EXPECT_EQ(second.LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(bus2.Current(id).firmwareVersion, 0x119);
  EXPECT_EQ(bus2.Mode(id), sim::DeviceMode::Application);
}

}  // namespace
