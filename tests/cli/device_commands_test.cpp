// quorvel-cli against simulated devices: the reports each command sends (the
// same bytes the window's tests assert for its controls), the JSON answer,
// and the refusals with their exit status.
#include "cli/device_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace cli {
namespace {

// Two clocks: QV0001 at firmware 280 with timecode off, QV0002 with timecode on.
constexpr const char* kTwoDevices = R"({"devices": [
  {"serial": "QV0001", "firmware": 280},
  {"serial": "QV0002", "firmware": 280, "settings": {"timecode_on": true, "framerate": 1, "timezone_byte": 4}}
]})";
// Leaves out mode and settings, so tests on it see the simulator's defaults; ShowAnswersInJson
// spells them out.
constexpr const char* kOneDevice = R"({"devices": [{"serial": "QV0001", "firmware": 280}]})";

// The GPS-message reports every open and close sends, left out of the tables.
bool IsReadbackOrClose(const std::string& report) {
  // Compares the logged hex text, not bytes, so the spacing and the capitals of the log matter.
  return report.starts_with("00 08 06 01 08 00") || report.starts_with("00 0A 04");
}

// Runs the whole command line in this process against simulated devices and keeps what it printed
// and what it sent. Run writes the device file anew and names no state file, so a change made by
// one Run is not there in the next. Commands reads the log afterwards.
class CliDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. A parameterized test's
    // name holds a slash, as in SendsTheWindowsReports/OutputOff, so the path can be more than one
    // directory deep.
    m_dir =
        std::filesystem::temp_directory_path() /
        ("quorvel-cli-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Runs quorvel-cli with the simulated devices of `devices` and a request log.
  int Run(std::vector<std::string> args, const char* devices = kOneDevice) {
    const auto file = m_dir / "devices.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // RunCli reads it.
    std::ofstream(file) << devices;
    std::vector<std::string> all{"quorvel-cli"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--simulate=" + file.string());
    all.push_back("--simulation-log");
    all.push_back((m_dir / "log.txt").string());
    // Holds pointers into the strings of `all`, which must not change from here on.
    std::vector<const char*> argv;
    for (const auto& arg : all) argv.push_back(arg.c_str());
    // A test may call Run several times; each call's output is looked at alone.
    out.str("");
    err.str("");
    return RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  }

  // The feature reports sent, as hex up to the zero tail, without those of the readback and close.
  std::vector<std::string> Commands() const {
    // A log that was never created reads as no reports, so an empty result also fits a command
    // refused before any device was opened.
    std::vector<std::string> sent;
    std::ifstream log(m_dir / "log.txt");
    const std::string marker = "SendFeature ok ";
    for (std::string line; std::getline(log, line);) {
      const auto at = line.find(marker);
      // Skips lines of other operations and of feature reports that did not succeed.
      if (at == std::string::npos) continue;
      std::string report = line.substr(at + marker.size());
      // Cuts the count of trailing zeros: "00 01 +63 zero bytes" becomes "00 01". A line without
      // such a tail is kept whole, as find then returns npos.
      report = report.substr(0, report.find(" +"));
      if (!IsReadbackOrClose(report)) sent.push_back(report);
    }
    return sent;
  }

  // For tests that need the log unfiltered and with its zero tails.
  std::filesystem::path LogPath() const { return m_dir / "log.txt"; }

  std::ostringstream out, err;

 private:
  std::filesystem::path m_dir;
};

// One command line and the reports it must send, in order and without their trailing zeros. A last
// value of 0 therefore does not show: output off is "00 01", output on "00 01 03".
struct CommandCase {
  // Becomes part of the test's name, so it must be unique in its table and made of letters and
  // digits.
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> sent;
};

class CliCommandBytes : public CliDeviceTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CliCommandBytes, SendsTheWindowsReports) {
  ASSERT_EQ(Run(GetParam().args), 0) << err.str();
  // Compares the whole list, so an extra, repeated or reordered report fails as well.
  EXPECT_EQ(Commands(), GetParam().sent);
}

// Timezones are sent as quarter hours modulo 96: -05:00 is -20, sent as 76 or 4C, and +12:00 is 48
// or 30. Dividers go out reduced, the HS ones by 4 and the LS ones by 1: N2_HS 10 is sent as 06,
// NC1_LS 12 as 0B, N2_LS 5400 as 17 15, low byte first. The divider report is expected twice each
// time. OrderOfASet types timezone, drive, output and expects output, drive, timezone: the reports
// follow a fixed order, not the typed one.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliCommandBytes,
    ::testing::Values(
        CommandCase{"OutputOff", {"set", "--output", "off"}, {"00 01"}},
        CommandCase{"OutputOn", {"set", "--output", "on"}, {"00 01 03"}},
        CommandCase{"Drive24mA", {"set", "--drive", "24mA"}, {"00 03 02"}},
        CommandCase{"TimecodeOn30FpsUtc",
                    {"set", "--timecode", "on", "--framerate", "30", "--timezone", "UTC"},
                    {"00 0F 82"}},
        CommandCase{"TimezoneMinusFive", {"set", "--timezone", "-05:00"}, {"00 0F 00 4C"}},
        CommandCase{"TimezonePlusTwelve", {"set", "--timezone", "+12:00"}, {"00 0F 00 30"}},
        CommandCase{"OrderOfASet",
                    {"set", "--timezone", "-11:45", "--drive", "32mA", "--output", "off"},
                    {"00 01", "00 03 03", "00 0F 00 31"}},
        // 49152000 Hz is a preset: GPS 98304, N31 1, N2_HS 10, N2_LS 5400, N1_HS 9, NC1_LS 12, BW 9.
        CommandCase{"PresetFrequency",
                    {"set", "--frequency", "49152000"},
                    {"00 04 00 80 01 00 00 00 06 17 15 00 05 0B 00 00 0B 00 00 00 09",
                     "00 04 00 80 01 00 00 00 06 17 15 00 05 0B 00 00 0B 00 00 00 09"}},
        // The 10 MHz settings with N2_HS typed 3 (clamped to 4) and BW 8.
        CommandCase{"DividersClamped",
                    {"set", "--dividers", "N2_HS=3", "--bw", "8"},
                    {"00 04 40 7D 01 00 00 00 00 69 18 00 01 79 00 00 79 00 00 00 08",
                     "00 04 40 7D 01 00 00 00 00 69 18 00 01 79 00 00 79 00 00 00 08"}},
        // BW follows one rule wherever it is given: a number that rounds to a byte.
        CommandCase{"BwAsAnExponent",
                    {"set", "--bw", "1e1"},
                    {"00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 0A",
                     "00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 0A"}},
        CommandCase{"DividerBwAsAnExponent",
                    {"set", "--dividers", "BW=1e1"},
                    {"00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 0A",
                     "00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 0A"}},
        CommandCase{"Factory",
                    {"factory"},
                    {"00 03 03", "00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 09",
                     "00 04 40 7D 01 00 00 00 06 69 18 00 01 79 00 00 79 00 00 00 09"}},
        CommandCase{"BlinkOn", {"blink", "on"}, {"00 02 01"}},
        CommandCase{"BlinkOff", {"blink", "off"}, {"00 02"}},
        CommandCase{"RegisterWrite", {"register-write", "16", "&HFF"}, {"00 05 10 FF"}},
        CommandCase{"ShowSendsNothing", {"show"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Pins the answer for a device with nothing configured but serial number and firmware.
TEST_F(CliDeviceTest, ShowAnswersInJson) {
  ASSERT_EQ(Run({"show", "--json"}), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  EXPECT_EQ(json["serial"], "QV0001");
  // 280 is 0x0118: the high byte gives the 1, the low byte is shown in hex as 18.
  EXPECT_EQ(json["firmware"], "1.18");
  EXPECT_EQ(json["output_enabled"], true);
  EXPECT_EQ(json["drive_strength"], "8mA");
  // Follows from the dividers: 97600 x 10 x 6250 / (5 x 122) = 10000000. The factors not checked
  // below are those in the Factory case's report.
  EXPECT_EQ(json["output_hz"], 10000000);
  EXPECT_EQ(json["dividers"]["GPS"], 97600);
  EXPECT_EQ(json["dividers"]["NC1_LS"], 122);
  EXPECT_EQ(json["dividers"]["BW"], 9);
  EXPECT_EQ(json["timecode"], false);
  EXPECT_EQ(json["timecode_locked"], false);
  EXPECT_EQ(json["gps_signal_lost"], false);
}

TEST_F(CliDeviceTest, SetAnswersWithTheStateReadBack) {
  ASSERT_EQ(Run({"set", "--drive", "16mA", "--timezone", "+01:00", "--json"}), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  EXPECT_EQ(json["drive_strength"], "16mA");
  // The answer puts "UTC" before the offset even though it was typed without; ParseTimezoneOffset
  // accepts both forms.
  EXPECT_EQ(json["timezone"], "UTC +01:00");
}

TEST_F(CliDeviceTest, ATimecodeDeviceRefusesAFrequencyUntilTimecodeIsOff) {
  // With two devices attached the serial number is required; without it the command would end with
  // status 2 and never reach the lock.
  EXPECT_EQ(Run({"set", "--serial", "QV0002", "--frequency", "25000000"}, kTwoDevices), 1);
  EXPECT_NE(err.str().find("locked while timecode is on"), std::string::npos) << err.str();
  EXPECT_TRUE(Commands().empty());

  // Off in the same command: read back, the lock lifts, the preset is written.
  ASSERT_EQ(Run({"set", "--serial", "QV0002", "--timecode", "off", "--frequency", "25000000", "--json"},
                kTwoDevices),
            0)
      << err.str();
  // The first Run sent nothing, so these are the second Run's reports.
  const auto sent = Commands();
  // One report turns timecode off, then the divider report comes twice.
  ASSERT_EQ(sent.size(), 3u);
  // Only timecode changes: frame rate 1 and timezone byte 4 are the values configured for QV0002.
  EXPECT_EQ(sent[0], "00 0F 01 04");
  // The bytes give 25 MHz: GPS 78125 x 10 x 7040 / (10 x 22) = 25000000.
  EXPECT_EQ(sent[1], "00 04 2D 31 01 00 00 00 06 7F 1B 00 06 15 00 00 15 00 00 00 09");
  EXPECT_EQ(nlohmann::json::parse(out.str())["timecode_locked"], false);
}

TEST_F(CliDeviceTest, AnInexactFrequencyNeedsConsent) {
  EXPECT_EQ(Run({"set", "--frequency", "77777777.7"}), 1);
  // The refusal names the frequency the device would really give, so that the user can decide
  // about the difference.
  EXPECT_NE(err.str().find("77777777.6875"), std::string::npos) << err.str();
  EXPECT_TRUE(Commands().empty());
  ASSERT_EQ(Run({"set", "--frequency", "77777777.7", "--accept-inexact"}), 0) << err.str();
  // The two divider reports, now that the same request carries consent.
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(CliDeviceTest, ListShowsEveryDevice) {
  // Needs no serial number with two devices attached, where `show` is refused.
  ASSERT_EQ(Run({"list", "--json"}, kTwoDevices), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  ASSERT_EQ(json["devices"].size(), 2u);
  EXPECT_EQ(json["devices"][1]["serial"], "QV0002");
  EXPECT_EQ(json["devices"][1]["mode"], "application");
  EXPECT_EQ(json["devices"][1]["openable"], true);
}

// A device whose strings are not ASCII and carry terminal controls (ESC and
// the C1 control CSI), with a serial number outside ASCII.
constexpr const char* kForeignStrings = R"({"devices": [
  {"serial": "QV\u00e901", "manufacturer": "Caf\u00e9\u001b[31m red", "product": "Clock\u009b2J\r\nforged line"}
]})";

// Follows the same strings through both kinds of answer. JSON must give them back unchanged once
// parsed, as its own escaping deals with the controls. The plain text goes to a terminal, so there
// each control must appear as visible characters such as \x1B.
TEST_F(CliDeviceTest, DeviceStringsAreUtf8AndTheirControlsEscaped) {
  ASSERT_EQ(Run({"list", "--json"}, kForeignStrings), 0) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["devices"][0]["serial"], "QV\u00e901");
  ASSERT_EQ(Run({"list"}, kForeignStrings), 0) << err.str();
  // The accented letter itself is printed as it is; only controls are escaped.
  EXPECT_EQ(out.str().rfind("QV\u00e901  application", 0), 0u) << out.str();

  // The serial number as a UTF-8 shell types it finds the device.
  ASSERT_EQ(Run({"show", "--json", "--serial", "QV\u00e901"}, kForeignStrings), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  EXPECT_EQ(json["manufacturer"], "Caf\u00e9\u001b[31m red");
  EXPECT_EQ(json["product"], "Clock\u009b2J\r\nforged line");

  ASSERT_EQ(Run({"show"}, kForeignStrings), 0) << err.str();
  const std::string text = out.str();
  // The doubled backslash stands for one in the output, so ESC shows as the four characters \x1B.
  EXPECT_NE(text.find("Made by: Caf\u00e9\\x1B[31m red\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Device name: Clock\\x9B2J\\x0D\\x0Aforged line\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // C2 9B is the UTF-8 form of U+009B, which some terminals take as the start of a control
  // sequence just like ESC [.
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);

  // A change that worked is answered as one.
  ASSERT_EQ(Run({"set", "--json", "--drive", "16mA"}, kForeignStrings), 0) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["drive_strength"], "16mA");
}

TEST_F(CliDeviceTest, DeviceOptionsMayComeBeforeTheCommand) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-j", "-s", "QV0002", "show"},
                                               {"--json", "--serial", "QV0002", "show"},
                                               {"--serial=QV0002", "-j", "show"}}) {
    // Both options must take effect: without the serial number two devices are refused, and
    // without JSON the parsing below fails.
    ASSERT_EQ(Run(args, kTwoDevices), 0) << err.str();
    EXPECT_EQ(nlohmann::json::parse(out.str())["serial"], "QV0002");
  }
  // The short forms belong before the command only.
  EXPECT_EQ(Run({"show", "-j"}, kTwoDevices), 2);
}

// Compares two independent records of one run: the trace on the error stream and the simulator's
// log. Commands does not serve here, since it drops the readback and close reports and the zero
// tails, which must agree too.
TEST_F(CliDeviceTest, TraceShowsTheReportsTheDeviceGot) {
  ASSERT_EQ(Run({"set", "--output", "off", "--drive", "16mA", "--trace"}), 0) << err.str();
  std::vector<std::string> traced;
  std::istringstream lines(err.str());
  const std::string marker = "  > feature  ";
  for (std::string line; std::getline(lines, line);) {
    // The marker alone is not enough: the line must also begin as a trace line, so other messages
    // on the error stream are left out.
    if (const auto at = line.find(marker); at != std::string::npos && line.starts_with("trace ")) {
      traced.push_back(line.substr(at + marker.size()));
    }
  }
  std::vector<std::string> logged;
  std::ifstream log(LogPath());
  for (std::string line; std::getline(log, line);) {
    if (const auto at = line.find("SendFeature ok "); at != std::string::npos)
      logged.push_back(line.substr(at + 15));
  }
  EXPECT_EQ(traced, logged);
  // Two empty lists would be equal, so the two reports asked for are looked up as well. Each has
  // 65 bytes, 2 + 63 here and 3 + 62 in the next.
  EXPECT_NE(std::find(traced.begin(), traced.end(), "00 01 +63 zero bytes"), traced.end());
  EXPECT_NE(std::find(traced.begin(), traced.end(), "00 03 01 +62 zero bytes"), traced.end());
  // 40 7D 01 is 97600 with its low byte first, the default GPS divider.
  EXPECT_NE(err.str().find("  < feature  00 01 00 40 7D 01"), std::string::npos);  // the settings read back
}

TEST(CliHelp, OptionValuesAreNamedAsTheyAreTyped) {
  for (const char* command :
       {"list", "show", "set", "update", "gps-forward", "plan", "decode", "set-serial"}) {
    SCOPED_TRACE(command);
    // No simulated device is named: help is answered without one.
    const char* argv[] = {"quorvel-cli", command, "--help"};
    std::ostringstream out, err;
    ASSERT_EQ(RunCli(3, argv, out, err), 0);
    // TEXT is what CLI11 prints for a string option that was given no value name of its own.
    EXPECT_EQ(out.str().find("TEXT"), std::string::npos) << out.str();
    // These two are not expected to offer the device options.
    if (std::string(command) != "plan" && std::string(command) != "decode") {
      EXPECT_NE(out.str().find("--simulate[=FILE]"), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("--serial SERIAL"), std::string::npos) << out.str();
    }
  }
}

// One command line that must be refused. In the table, status 2 answers wrong words and options,
// and also two devices with no serial number to choose between them; status 1 answers what the
// attached devices or the requested frequency rule out.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* devices;
  int status;
  // Looked for anywhere in the error stream. Where it ends in a newline, it also fixes the end of
  // the line, so nothing may follow the list of attached serial numbers.
  const char* message;
};

class CliRefusals : public CliDeviceTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliRefusals, ExitWithTheirStatusAndSayWhy) {
  EXPECT_EQ(Run(GetParam().args, GetParam().devices), GetParam().status);
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  // Holds for each case, also where valid options come first: with output off, 16mA and an inexact
  // frequency, neither of the first two may be sent.
  EXPECT_TRUE(Commands().empty());
}

// The lock is judged by the state the command would lead to: timecode on together with a frequency
// is refused although timecode is still off on the device. Firmware 275 is 0x0113, older than the
// 0x0118 used elsewhere, and has no timecode to turn on. A bandwidth in &H notation is refused,
// while register-write accepts it. The two device lists without a usable device, no serial number
// or bootloader only, each need a message of their own and not just "no device attached".
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusals,
    ::testing::Values(
        UsageCase{"UnknownDrive", {"set", "--drive", "2"}, kOneDevice, 2, "--drive"},
        UsageCase{"TimezoneNotOnTheList", {"set", "--timezone", "+05:10"}, kOneDevice, 2, "+HH:MM"},
        UsageCase{"FrequencyNotANumber", {"set", "--frequency", "abc"}, kOneDevice, 2, "not a frequency"},
        UsageCase{"FrequencyAndDividers",
                  {"set", "--frequency", "10000000", "--dividers", "N31=2"},
                  kOneDevice,
                  2,
                  "excludes"},
        UsageCase{"UnknownDividerField", {"set", "--dividers", "N32=2"}, kOneDevice, 2, "N32=2"},
        UsageCase{"TwoDevicesAndNoSerial", {"show"}, kTwoDevices, 2, "QV0001 QV0002"},
        UsageCase{"SerialNotAttached", {"show", "--serial", "QV9999"}, kTwoDevices, 1, "QV9999"},
        UsageCase{"NoDevice", {"show"}, R"({"devices": []})", 1, "no device attached"},
        UsageCase{"NoPermission",
                  {"show"},
                  R"({"devices": [{"serial": "QV0403", "permission_denied": true}]})",
                  1,
                  "udev rule"},
        UsageCase{"RegisterNotAByte", {"register-write", "256", "1"}, kOneDevice, 2, "REG"},
        UsageCase{"TooLow", {"set", "--frequency", "100"}, kOneDevice, 1, "Hz"},
        // A refusal that can be known before the first command sends nothing.
        UsageCase{"InexactAfterOutputAndDrive",
                  {"set", "--output", "off", "--drive", "16mA", "--frequency", "77777777.7"},
                  kOneDevice,
                  1,
                  "pass --accept-inexact"},
        UsageCase{"TooLowAfterOutput", {"set", "--output", "off", "--frequency", "100"}, kOneDevice, 1, "Hz"},
        UsageCase{"LockedAfterOutput",
                  {"set", "--serial", "QV0002", "--output", "off", "--frequency", "25000000"},
                  kTwoDevices,
                  1,
                  "locked while timecode is on"},
        UsageCase{"LockedByTimecodeOnInTheSameCommand",
                  {"set", "--timecode", "on", "--frequency", "25000000"},
                  kOneDevice,
                  1,
                  "locked while timecode is on"},
        UsageCase{"TimecodeOnFirmwareWithoutIt",
                  {"set", "--output", "off", "--timecode", "on"},
                  R"({"devices": [{"serial": "QV0275", "firmware": 275}]})",
                  1,
                  "no timecode generator"},
        UsageCase{
            "BwWithFrequency", {"set", "--frequency", "10000000", "--bw", "3"}, kOneDevice, 2, "excludes"},
        UsageCase{"BwInHex", {"set", "--bw", "&H10"}, kOneDevice, 2, "BW &H10: not a byte code"},
        UsageCase{
            "DividerBwAboveAByte", {"set", "--dividers", "BW=300"}, kOneDevice, 2, "BW 300: not a byte code"},
        UsageCase{
            "DividerNotANumber", {"set", "--dividers", "GPS=abc"}, kOneDevice, 2, "GPS abc: not a number"},
        UsageCase{"NothingToSet", {"set"}, kOneDevice, 2, "--output"},
        UsageCase{
            "MistypedCommand", {"shwo"}, kOneDevice, 2, "unknown command \"shwo\"; did you mean \"show\"?"},
        UsageCase{
            "ListTakesNoSerial", {"list", "--serial", "QV0001"}, kOneDevice, 2, "list takes no --serial"},
        UsageCase{"OnlyADeviceWithoutSerial",
                  {"show"},
                  R"({"devices": [{"serial": null}]})",
                  1,
                  "a device without a serial number is attached; it is ignored"},
        UsageCase{"OnlyABootloader",
                  {"show"},
                  R"({"devices": [{"serial": "QV0B00", "mode": "bootloader"}]})",
                  1,
                  "a device is attached in bootloader mode only: run quorvel to update its firmware\n"},
        UsageCase{"SerialNamedAndNothingAttached",
                  {"show", "--serial", "QV0001"},
                  R"({"devices": []})",
                  1,
                  "no device with serial number QV0001 is attached\n"},
        UsageCase{"SerialNotAttachedNamesTheAttached",
                  {"show", "--serial", "QV9999"},
                  kTwoDevices,
                  1,
                  "no device with serial number QV9999 is attached; attached: QV0001 QV0002\n"},
        UsageCase{"SerialBeyondLatin1",
                  {"show", "--serial", "QV\u0100"},
                  kOneDevice,
                  1,
                  "Latin-1 characters only"}),
    [](const auto& row) { return std::string(row.param.name); });

// The words of --timezone: the offset in quarter hours, or nothing.
TEST(CliWords, TimezoneOffsets) {
  using core::settings::TimezoneOffset;
  // Four quarters to the hour: +05:30 is 5 x 4 + 2 = 22, and -11:45 is -(11 x 4 + 3) = -47. The
  // range -47 to 48 holds 96 values, one for each quarter hour of a day; -12:00 would be -48, the
  // same as 48 modulo 96, so only +12:00 is accepted. Minutes must be a multiple of 15 below 60,
  // hours need two digits and a sign, and "UTC" is followed by one space. Zero is written "UTC" or
  // "-00:00", not "UTC +00:00".
  const std::vector<std::pair<std::string, std::optional<TimezoneOffset>>> cases{
      {"UTC", TimezoneOffset{0}},
      {"-00:00", TimezoneOffset{0}},
      {"+05:30", TimezoneOffset{22}},
      {"UTC +05:30", TimezoneOffset{22}},
      {"-11:45", TimezoneOffset{-47}},
      {"+12:00", TimezoneOffset{48}},
      {"UTC -00:15", TimezoneOffset{-1}},
      {"UTC +00:00", std::nullopt},
      {"+12:15", std::nullopt},
      {"-12:00", std::nullopt},
      {"+05:10", std::nullopt},
      {"+5:30", std::nullopt},
      {"05:30", std::nullopt},
      {"UTC+05:30", std::nullopt},
      {"+05:60", std::nullopt}};
  for (const auto& [text, offset] : cases) EXPECT_EQ(ParseTimezoneOffset(text), offset) << text;
}

// The words of --drive and --framerate name the lists' values in entry order.
TEST(CliWords, DriveStrengthsAndFrameRates) {
  // The position in the list is the value sent: 24mA is entry 2 and goes out as "00 03 02".
  // Reordering the words would change what the device is told.
  EXPECT_EQ(DriveStrengthWords(), (std::vector<std::string>{"8mA", "16mA", "24mA", "32mA"}));
  EXPECT_EQ(FrameRateWords(), (std::vector<std::string>{"24", "25", "30"}));
  EXPECT_EQ(ParseDriveStrength("24mA"), core::settings::DriveStrength::Milliamps24);
  EXPECT_EQ(ParseFrameRate("30"), core::settings::FrameRate::Fps30);
  // Only the exact word counts: a drive strength needs its unit, a frame rate must come without
  // one.
  EXPECT_EQ(ParseDriveStrength("24"), std::nullopt);
  EXPECT_EQ(ParseFrameRate("30 FPS"), std::nullopt);
}

}  // namespace
}  // namespace cli
