// The device session without a window: its guards, the timecode lock, the
// state a settings read returns, and the close.
#include "core/session/device_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/sim_bus.h"

namespace core::session {
namespace {

using Bytes = std::vector<std::uint8_t>;
using settings::DriveStrength;
using settings::FrameRate;
using settings::TimezoneOffset;

// A whole 65-byte report: these first bytes, then zeros.
Bytes Report(std::initializer_list<std::uint8_t> prefix) {
  // Tests compare whole reports, so a stray byte after the given prefix fails them too.
  Bytes report(prefix);
  report.resize(65, 0);
  return report;
}

class DeviceSessionTest : public ::testing::Test {
 protected:
  // Firmware 280 has timecode and 279 does not. In 0x81 bit 7 is the on switch and the low two
  // bits hold rate index 1.
  sim::SimBus::DeviceId Add(std::uint16_t firmware = 280, bool timecodeOn = false) {
    sim::DeviceConfig device;
    device.firmwareVersion = firmware;
    if (timecodeOn) device.settings[40] = 0x81;  // on, 25 FPS
    return bus.Add(device);
  }
  // Brings the session to the point where commands are accepted, then empties the log, so a test
  // sees only the reports it causes itself. A failed ASSERT leaves only this helper; the test that
  // called it goes on.
  void OpenAndRead() {
    session.Scan();
    ASSERT_EQ(session.Open("SIM001"), link::FindOutcome::Opened);
    state = session.ReadDeviceSettings();
    ASSERT_TRUE(state);
    bus.Log().Clear();
  }

  // The order of these members matters: the bus is built from the clock and the session from both,
  // and destruction runs in reverse, so the session goes while the bus and clock still exist.
  platform::ManualClock clock;
  sim::SimBus bus{clock};
  DeviceSession session{bus, clock};
  std::optional<DeviceState> state;
};

struct GuardCase {
  const char* name;
  // The commands return different outcome types; each lambda reduces its own to the status, so one
  // table can hold them all.
  std::function<SendStatus(DeviceSession&)> send;
};

class Guards : public DeviceSessionTest, public ::testing::WithParamInterface<GuardCase> {};

// Walks each command through two stages: no device gives NotConnected, an open device whose
// settings were not read gives SettingsNotLoaded. The log is never cleared here, so the last check
// also shows that scanning and opening send no report.
TEST_P(Guards, NothingGoesWithoutADeviceOrBeforeTheSettingsAreRead) {
  session.Scan();  // finds nothing
  EXPECT_EQ(GetParam().send(session), SendStatus::NotConnected);
  Add();
  session.Scan();
  ASSERT_EQ(session.Open("SIM001"), link::FindOutcome::Opened);
  EXPECT_EQ(GetParam().send(session), SendStatus::SettingsNotLoaded);
  EXPECT_TRUE(bus.Log().SentReports().empty()) << bus.Log().ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Guards,
    ::testing::Values(
        GuardCase{"Output", [](DeviceSession& s) { return s.SetOutput(true).status; }},
        GuardCase{"Blink", [](DeviceSession& s) { return s.BlinkLed().status; }},
        GuardCase{"Drive",
                  [](DeviceSession& s) { return s.SetDriveStrength(DriveStrength::Milliamps24).status; }},
        GuardCase{"Register", [](DeviceSession& s) { return s.WriteRegister(16, 255).status; }},
        GuardCase{"Timecode",
                  [](DeviceSession& s) {
                    return s.SetTimecode({true, FrameRate::Fps30, TimezoneOffset{0}}).status;
                  }},
        GuardCase{"TimeZone",
                  [](DeviceSession& s) {
                    return s.SetTimeZone({false, FrameRate::Fps24, TimezoneOffset{-20}}).status;
                  }},
        GuardCase{"GpsMessage", [](DeviceSession& s) { return s.SetGpsMessageRate(1, 7, 10).status; }},
        GuardCase{
            "Pll",
            [](DeviceSession& s) {
              // These are values the session would send once the settings are loaded, so the
              // refusal comes from the guard and not from the texts.
              return s.WritePllSettings({"97600", "1", "10", "6250", "5", "122", "122", "9"}, '.').status;
            }},
        GuardCase{"Factory", [](DeviceSession& s) { return s.Factory().status; }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeviceSessionTest, ASettingsReadReturnsWhatTheDeviceHolds) {
  Add(280, /*timecodeOn=*/true);
  OpenAndRead();
  EXPECT_EQ(state->versionNumber, 280);
  EXPECT_EQ(state->manufacturer, "Quorvel Labs");
  EXPECT_EQ(state->serialNumber, "SIM001");
  ASSERT_TRUE(state->block);
  EXPECT_EQ(state->block->pll.GPS, 97600);
  EXPECT_EQ(state->block->pll.NC1_LS, 122);
  ASSERT_TRUE(state->block->timecode);
  // The low two bits of the stored 0x81 are 1, which the value form below shows as 25 FPS.
  EXPECT_EQ(state->block->timecode->frameRateIndex, 1);
  EXPECT_TRUE(state->hasTimecode);
  EXPECT_EQ(state->timecode, (TimecodeChoice{true, FrameRate::Fps25, TimezoneOffset{0}}));
  // The read alone sets the lock when it finds timecode on; no command was sent for it.
  EXPECT_TRUE(state->timecodeLocked);
  EXPECT_TRUE(session.Flags().SettingsLoaded);
}

TEST_F(DeviceSessionTest, TheTimecodeLockHoldsOffTheFrequencyUntilAReadWithTimecodeOff) {
  const auto id = Add(280, /*timecodeOn=*/true);
  OpenAndRead();
  // Both ways to change the frequency are refused, the PLL write and the factory command, and
  // neither leaves a report in the log.
  const PllWriteOutcome refused =
      session.WritePllSettings({"97600", "1", "10", "6250", "5", "122", "122", "9"}, '.');
  EXPECT_EQ(refused.status, SendStatus::TimecodeLocked);
  EXPECT_EQ(session.Factory().status, SendStatus::TimecodeLocked);
  EXPECT_TRUE(bus.Log().SentReports().empty());

  // Switching timecode off sends the command but keeps the lock ...
  EXPECT_EQ(session.SetTimecode({false, FrameRate::Fps25, TimezoneOffset{0}}).report,
            Report({0x00, 0x0F, 0x01, 0x00}));
  // The report just sent carries 0x01: bit 7 clear for off, rate index 1 kept. The lock follows
  // what a read finds, not what was sent.
  EXPECT_TRUE(session.TimecodeLocked());
  // ... until a read finds it off.
  ASSERT_TRUE(session.ReadDeviceSettings());
  EXPECT_FALSE(session.TimecodeLocked());
  // The device took the command, so byte 40 went from 0x81 to 0x01 and the factory command passes.
  EXPECT_EQ(bus.StoredSettings(id)[40], 0x01);
  EXPECT_EQ(session.Factory().status, SendStatus::Sent);
}

TEST_F(DeviceSessionTest, ADriveStrengthBeforeTheDeviceListIsBuiltSendsNothing) {
  // No scan has run, and the missing list is reported ahead of the missing device. In Guards a
  // scan that finds nothing is enough to get NotConnected for the same command.
  EXPECT_EQ(session.SetDriveStrength(DriveStrength::Milliamps16).status, SendStatus::ListNotReady);
}

TEST_F(DeviceSessionTest, TimecodeOnLocksEvenWhenNothingCouldBeSent) {
  // The request to switch timecode on sets the lock before the outcome of the send matters.
  // Compare the firmware without timecode below, where the same request does not lock.
  EXPECT_EQ(session.SetTimecode({true, FrameRate::Fps25, TimezoneOffset{0}}).status,
            SendStatus::NotConnected);
  EXPECT_TRUE(session.TimecodeLocked());
}

// The timecode settings a read returns, as values: byte 40 bits 0..1 (3 shown
// as 30 FPS), byte 41 in quarter hours (a byte with no entry shows the list's
// first, -11:45).
TEST_F(DeviceSessionTest, ASettingsReadReturnsTheTimecodeAsValues) {
  struct Case {
    std::uint8_t byte40, byte41;
    TimecodeChoice shown;
  };
  // Zone bytes above 48 stand for negative offsets: 76 - 96 = -20 quarters, which is -05:00. Byte
  // 22 is +05:30. In the last row 96 has no entry, so the first one, -47 quarters, is shown.
  const std::vector<Case> cases{{0x82, 22, {true, FrameRate::Fps30, TimezoneOffset{22}}},
                                {0x00, 76, {false, FrameRate::Fps24, TimezoneOffset{-20}}},
                                {0x03, 48, {false, FrameRate::Fps30, TimezoneOffset{48}}},
                                {0x01, 96, {false, FrameRate::Fps25, TimezoneOffset{-47}}}};
  for (const Case& c : cases) {
    // A bus and session of its own for each case, so no device, open link or timecode lock carries
    // over from the case before.
    sim::SimBus caseBus{clock};
    DeviceSession caseSession{caseBus, clock};
    sim::DeviceConfig device;
    device.firmwareVersion = 280;
    device.settings[40] = c.byte40;
    device.settings[41] = c.byte41;
    caseBus.Add(device);
    caseSession.Scan();
    ASSERT_EQ(caseSession.Open("SIM001"), link::FindOutcome::Opened);
    const auto read = caseSession.ReadDeviceSettings();
    // The int{} casts make the message print numbers; a uint8_t would be streamed as a character.
    ASSERT_TRUE(read && read->timecode) << int{c.byte41};
    EXPECT_EQ(*read->timecode, c.shown) << int{c.byte40} << " " << int{c.byte41};
  }
}

// Firmware without timecode: nothing is read as timecode, the timecode
// commands send nothing, and timecode on does not lock.
TEST_F(DeviceSessionTest, FirmwareWithoutTimecodeGetsNoTimecodeCommand) {
  // Byte 40 still says on (0x81), so it is the firmware version that decides and not the stored
  // byte.
  Add(279, /*timecodeOn=*/true);
  OpenAndRead();
  EXPECT_FALSE(state->hasTimecode);
  EXPECT_FALSE(state->timecode);
  EXPECT_FALSE(state->timecodeLocked);
  EXPECT_EQ(session.SetTimecode({true, FrameRate::Fps25, TimezoneOffset{0}}).status, SendStatus::NoTimecode);
  EXPECT_EQ(session.SetTimeZone({false, FrameRate::Fps25, TimezoneOffset{4}}).status, SendStatus::NoTimecode);
  EXPECT_FALSE(session.TimecodeLocked());
  EXPECT_TRUE(bus.Log().SentReports().empty()) << bus.Log().ToString();
}

TEST_F(DeviceSessionTest, ThePllWriteClampsAndNamesTheClampedFields) {
  Add();
  OpenAndRead();
  // Three of these are adjusted: N2_HS 3 becomes 4, N2_LS 6251 becomes 6250 and NC2_LS 47 becomes
  // 46. The outcome lists those fields in this order and returns the corrected texts.
  const PllWriteOutcome written =
      session.WritePllSettings({"97600", "1", "3", "6251", "5", "122", "47", "8"}, '.');
  EXPECT_EQ(written.status, SendStatus::Sent);
  EXPECT_EQ(written.clampedFields,
            (std::vector<planner::PllField>{planner::PllField::N2_HS, planner::PllField::N2_LS,
                                            planner::PllField::NC2_LS}));
  EXPECT_EQ(written.texts.N2_HS, "4");
  EXPECT_EQ(written.texts.N2_LS, "6250");
  // 97600 is 0x017D40, low byte first. Dividers go out one lower: 6250 as 0x1869 and 46 as 0x2D,
  // while N2_HS 4 goes out as 0. The last byte is BW, unchanged at 8.
  const Bytes sent = Report({0x00, 0x04, 0x40, 0x7D, 0x01, 0x00, 0x00, 0x00, 0x00, 0x69, 0x18,
                             0x00, 0x01, 0x79, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x08});
  // One write puts the same report on the bus twice.
  EXPECT_EQ(bus.Log().SentReports(), (std::vector<Bytes>{sent, sent}));
}

TEST_F(DeviceSessionTest, ABwThatIsNoByteStopsTheWriteBeforeTheClamp) {
  Add();
  OpenAndRead();
  // BW 300 does not fit a byte. The N2_HS of 3 would be raised to 4 by the clamp, so finding it
  // still "3" shows that the parse failure ended the write first.
  const PllWriteOutcome written =
      session.WritePllSettings({"97600", "1", "3", "6250", "5", "122", "122", "300"}, '.');
  EXPECT_EQ(written.status, SendStatus::InvalidValue);
  EXPECT_EQ(written.invalidField, planner::PllField::BW);
  EXPECT_EQ(written.texts.N2_HS, "3");
  EXPECT_TRUE(bus.Log().SentReports().empty());
}

TEST_F(DeviceSessionTest, UnloadSwitchesTheMessagesOffOnlyWhenLoaded) {
  Add();
  session.Scan();
  ASSERT_EQ(session.Open("SIM001"), link::FindOutcome::Opened);
  // Even with nothing to send, the link is closed, hence the second Open below.
  session.Unload();  // opened, never read: nothing to switch off
  EXPECT_TRUE(bus.Log().SentReports().empty());
  EXPECT_FALSE(session.Connected());

  ASSERT_EQ(session.Open("SIM001"), link::FindOutcome::Opened);
  ASSERT_TRUE(session.ReadDeviceSettings());
  bus.Log().Clear();
  session.Unload();
  // One report for each of the messages 0x30, 0x22 and 0x07 of class 1, in that order, each with
  // rate 0. The handle count below shows that the device was closed after them.
  EXPECT_EQ(bus.Log().SentReports(),
            (std::vector<Bytes>{Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x00}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 0x00}),
                                Report({0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x00})}));
  EXPECT_EQ(bus.OpenHandles(0), 0u);
}

TEST_F(DeviceSessionTest, BlinkAlternatesFromOnAfterEveryRead) {
  Add();
  OpenAndRead();
  EXPECT_EQ(session.BlinkLed().report, Report({0x00, 0x02, 0x01}));
  EXPECT_EQ(session.BlinkLed().report, Report({0x00, 0x02, 0x00}));
  ASSERT_TRUE(session.ReadDeviceSettings());
  EXPECT_EQ(session.BlinkLed().report, Report({0x00, 0x02, 0x01}));
  // Plain alternation would send off here, since the last report was on; the argument true forces
  // on.
  EXPECT_EQ(session.BlinkLed(true).report, Report({0x00, 0x02, 0x01}));
}

// The device the user means among those a scan listed: several without a
// name open nothing (and leave nothing open); a name opens that one.
TEST_F(DeviceSessionTest, OpenChosenTakesTheNamedDeviceAndNeverGuesses) {
  sim::DeviceConfig first;
  first.serialNumber = "FIRST";
  sim::DeviceConfig second;
  second.serialNumber = "SECOND";
  bus.Add(first);
  const auto secondId = bus.Add(second);
  const link::ScanResult scan = session.Scan();

  // Opened beforehand so that the next call has a link to give up: an ambiguous choice closes it
  // and makes no Open request.
  ASSERT_EQ(session.Open("FIRST"), link::FindOutcome::Opened);
  bus.Log().Clear();
  const link::ChosenOpen guessed = session.OpenChosen(scan, std::nullopt);
  EXPECT_EQ(guessed.choice, link::Choice::Several);
  EXPECT_FALSE(session.Connected());
  EXPECT_TRUE(bus.Log().Only({sim::RequestKind::Open}).empty());

  const link::ChosenOpen named = session.OpenChosen(scan, "SECOND");
  EXPECT_EQ(named.choice, link::Choice::One);
  EXPECT_EQ(named.opened, link::FindOutcome::Opened);
  EXPECT_EQ(named.serial, "SECOND");
  EXPECT_EQ(bus.OpenHandles(secondId), 1u);

  // SECOND is still open here, and a name that no scanned device has closes it as well.
  const link::ChosenOpen missing = session.OpenChosen(scan, "THIRD");
  EXPECT_EQ(missing.choice, link::Choice::NoSuchSerial);
  EXPECT_FALSE(session.Connected());
}

}  // namespace
}  // namespace core::session
