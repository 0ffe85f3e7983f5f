// quorvel-cli update, bootloader and set-serial on simulated devices.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/progress_printer.h"
#include "updater/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::SimImage;
using testing_support::WriteFile;

// Outcome of one run. The tests expect status 0 for success, 1 when the work failed and 2 for bad
// usage.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process and captures both streams, so no binary is
// started. `args` is taken by value because the program name is put in front of it.
Result Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvel-cli");
  // These pointers borrow from the strings in `args`, so `args` must not change once this list is
  // filled.
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// A simulation file: one device that re-enumerates at once, with `extra` keys.
std::string Simulation(const std::string& name, const std::string& extra = "") {
  // `extra` is pasted right behind the first value, so it must bring its own leading comma: `,
  // "refuse_record": 4` gives {"reenumeration_ms": 0, "refuse_record": 4}.
  const std::string text = R"({"devices": [{"reenumeration_ms": 0)" + extra + "}]}";
  return WriteFile(name, testing_support::Bytes(text.begin(), text.end())).string();
}

// The version is written as hex digits: 0x119 is what the expected outputs show as 1.19.
std::string Image() {
  return WriteFile("cli.bin", SimImage(0x119, 18)).string();  // 20 records
}

// Returns a path at which no file exists yet, so what an earlier test run saved there can't leak
// into this one. The folder is created first, as this may run before anything else has written to
// it.
std::string FreshState(const char* name) {
  fs::create_directories(testing_support::TestFolder());
  const auto path = testing_support::TestFolder() / name;
  fs::remove(path);
  return path.string();
}

TEST(CliUpdate, GoodUpdateExitsZeroWithTheNewVersion) {
  const auto r = Cli({"update", "--simulate=" + Simulation("good.json"), "--image", Image()});
  EXPECT_EQ(r.status, 0) << r.err;
  // With 20 records a tenth is 2 records, hence a line at every second record. The whole output is
  // compared, so an extra or missing caption fails too.
  EXPECT_EQ(r.out,
            "Switching to bootloader...\nUpdating firmware...\n"
            "10% (2 of 20 records)\n20% (4 of 20 records)\n30% (6 of 20 records)\n40% (8 of 20 records)\n"
            "50% (10 of 20 records)\n60% (12 of 20 records)\n70% (14 of 20 records)\n80% (16 of 20 records)\n"
            "90% (18 of 20 records)\n100% (20 of 20 records)\n"
            "Finishing...\nUpdated: the device runs firmware 1.19.\n");
  EXPECT_EQ(r.err, "");
}

TEST(CliUpdate, RefusedRecordExitsOneAndSaysWhatFailed) {
  const auto r = Cli(
      {"update", "--simulate=" + Simulation("refuse.json", R"(, "refuse_record": 4)"), "--image", Image()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "quorvel-cli: The bootloader refused record 4 of 20 (or the device was unplugged); the device stays in "
      "bootloader mode. Run quorvel-cli update --serial SIM001 again.\n");
}

TEST(CliUpdate, JsonLinesEndWithTheResult) {
  const auto r = Cli({"update", "--json", "--simulate=" + Simulation("json.json"), "--image", Image()});
  // ASSERT rather than EXPECT: after a failed run the lines below would not be worth parsing.
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, last;
  int progress = 0;
  while (std::getline(lines, line)) {
    // Each line has to be a complete JSON document by itself; parse throws on anything else, which
    // fails the test.
    const auto j = nlohmann::json::parse(line);
    if (j["event"] == "progress") ++progress;
    last = line;
  }
  EXPECT_EQ(progress, 20);  // 1 to 20 records sent
  // Compared as text, not as parsed JSON, so the order of the keys and the spacing are part of
  // what is checked.
  EXPECT_EQ(last,
            R"({"event":"result","firmware":"1.19","message":"Updated: the device runs firmware 1.19.",)"
            R"("mode":"application","ok":true,"serial":"SIM001","version":"1.19"})");
}

TEST(CliUpdate, ImageThatCannotBeSentTouchesNoDevice) {
  // The state file doubles as the evidence: other tests read it after a run that reached the
  // simulation, and here it must not even have been created.
  const std::string state = FreshState("cli_untouched.json");
  const auto r =
      Cli({"update", "--simulate", "--simulation-state", state, "--image", WriteFile("e.bin", {}).string()});
  EXPECT_EQ(r.status, 1);
  // WriteFile is called again only to get the same path for the message; the file stays empty.
  EXPECT_EQ(r.err, "quorvel-cli: Cannot update: " + WriteFile("e.bin", {}).string() + " is empty.\n");
  EXPECT_FALSE(fs::exists(state));
}

TEST(CliUpdate, UnplugMidTransferThenASecondRunWithTheStateRecovers) {
  const std::string state = FreshState("cli_state.json");
  const std::string simulation = Simulation("unplug.json", R"(, "unplug_at_record": 7)");
  const auto first =
      Cli({"update", "--simulate=" + simulation, "--simulation-state", state, "--image", Image()});
  EXPECT_EQ(first.status, 1);
  // The arguments are the same as in the first run, with the unplug key still in the simulation
  // file. Only the state file, absent before the first run, can make this one go differently.
  const auto second =
      Cli({"update", "--simulate=" + simulation, "--simulation-state", state, "--image", Image()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("Updated: the device runs firmware 1.19."), std::string::npos);
  EXPECT_EQ(second.out.find("Switching to bootloader..."),
            std::string::npos);  // it started in its bootloader
}

TEST(CliUpdate, NoDeviceExitsOne) {
  // An empty device list is still a readable simulation, so the run gets as far as looking for a
  // device and ends with 1, not with the usage status 2.
  const auto empty = WriteFile("none.json", testing_support::Bytes{'{', '"', 'd', 'e', 'v', 'i', 'c', 'e',
                                                                   's', '"', ':', '[', ']', '}'});
  const auto r = Cli({"update", "--simulate=" + empty.string(), "--image", Image()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "quorvel-cli: no device found in application or bootloader mode; check the cable and the udev rule\n");
}

// No device reports a serial number beyond Latin-1: nothing is opened.
TEST(CliUpdate, ASerialBeyondLatin1IsNotAttached) {
  // U+0100 is the first character past Latin-1, which ends at U+00FF, so this tests the exact
  // boundary.
  const auto r = Cli({"bootloader", "--serial", "AA\u0100", "--simulate"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvel-cli: no device with serial number AA\u0100 is attached (a serial number holds Latin-1 "
            "characters only)\n");
}

TEST(CliUpdate, SerialPicksTheDevice) {
  const std::string text =
      R"({"devices": [{"serial": "AAAAAA"}, {"serial": "BBBBBB", "reenumeration_ms": 0}]})";
  const auto file = WriteFile("two.json", testing_support::Bytes(text.begin(), text.end())).string();
  // BBBBBB is second in the list, so a run that simply took the first device would report AAAAAA
  // and fail here.
  const auto r = Cli({"update", "--json", "--serial", "BBBBBB", "--simulate=" + file, "--image", Image()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("serial":"BBBBBB")"), std::string::npos);
  // A serial that no listed device has is a failed run (1), not bad usage (2).
  EXPECT_EQ(Cli({"bootloader", "--serial", "CCCCCC", "--simulate=" + file}).status, 1);
}

// Three devices: two in application mode, one already in its bootloader.
std::string ThreeDevices() {
  const std::string text = R"({"devices": [{"serial": "AAAAAA", "reenumeration_ms": 0},
      {"serial": "BBBBBB", "reenumeration_ms": 0},
      {"serial": "CCCCCC", "mode": "bootloader", "reenumeration_ms": 0}]})";
  return WriteFile("three.json", testing_support::Bytes(text.begin(), text.end())).string();
}

// A file that can't be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CliUpdaterCommands, SeveralDevicesWithoutSerialAreBadUsageAndTouchNothing) {
  const std::string log = FreshState("several_log.txt");
  const std::string state = FreshState("several_state.json");
  // The three commands share one log path and one state path, both cleared only before the loop. A
  // change made by an earlier command would therefore still show in the state checked after a
  // later one.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"update", "--image", Image()}, {"bootloader"}, {"set-serial", "QV0001"}}) {
    auto args = command;
    for (const std::string& option :
         {"--simulate=" + ThreeDevices(), "--simulation-log=" + log, "--simulation-state=" + state}) {
      args.push_back(option);
    }
    const auto r = Cli(args);
    EXPECT_EQ(r.status, 2) << command[0];
    EXPECT_EQ(
        r.err,
        "quorvel-cli: several devices are attached; choose one with --serial: AAAAAA (application mode), "
        "BBBBBB (application mode), CCCCCC (bootloader mode)\n")
        << command[0];
    // The log is searched for the call that sends a report to a device; the refusal has to come
    // before any such call.
    EXPECT_EQ(ReadText(log).find("SendFeature"), std::string::npos) << command[0];
    std::ifstream in(state);
    const auto saved = nlohmann::json::parse(in);
    // ThreeDevices() names no firmware, so 280 is the value the simulation starts with. That is
    // 0x118, one below the image's 0x119 (281), so a flashed device would stand out.
    for (const auto& device : saved["devices"]) EXPECT_EQ(device["firmware"], 280);
  }
}

TEST(CliUpdate, OnlyTheChosenDeviceIsSwitchedAndFlashed) {
  const std::string state = FreshState("chosen_state.json");
  const auto r = Cli({"update", "--serial", "BBBBBB", "--simulate=" + ThreeDevices(), "--simulation-state",
                      state, "--image", Image()});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream in(state);
  // `auto` copies the array out of the temporary parse result, so `saved` stays valid after this
  // statement. Its entries are in the order of ThreeDevices(): index 1 is BBBBBB, the chosen one.
  const auto saved = nlohmann::json::parse(in)["devices"];
  EXPECT_EQ(saved[0]["firmware"], 280);
  EXPECT_EQ(saved[1]["firmware"], 0x119);
  EXPECT_EQ(saved[1]["mode"], "application");
  // CCCCCC began in its bootloader and must be left there, still without a valid application,
  // although an update could have been run on it.
  EXPECT_EQ(saved[2]["mode"], "bootloader");
  EXPECT_EQ(saved[2]["application_valid"], false);
}

TEST(CliUpdate, AnEmptyImageNameIsBadUsage) {
  const auto r = Cli({"update", "--simulate", "--image", ""});
  // An empty name is refused as usage (2), whereas a named file without content, as in
  // ImageThatCannotBeSentTouchesNoDevice, is a failed update (1).
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("is empty"), std::string::npos) << r.err;
}

TEST(CliUpdate, ADeviceAlreadyInItsBootloaderPrintsNoIdleCaptionAndNoEmptyBar) {
  const auto r = Cli({"update", "--simulate=" + Simulation("boot_lines.json", R"(, "mode": "bootloader")"),
                      "--image", Image()});
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can match only at the start, so this is a "starts with" check: neither
  // the switching caption nor a 0% line may come before these two lines.
  EXPECT_EQ(r.out.rfind("Updating firmware...\n10% (2 of 20 records)\n", 0), 0u) << r.out;
}

TEST(CliBootloader, ReportsTooShortForTheSwitchFailAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  const auto r =
      Cli({"bootloader", "--simulate=" + Simulation("short.json", R"(, "feature_report_length": 3)")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "quorvel-cli: The device's feature report is 3 bytes long, too short for the bootloader switch (4 "
      "bytes needed); nothing was sent.\n");
  // Guards the "at once" in the test's name: a run that waited a long time for a switch it had
  // never sent would fail here, even with the right message.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CliBootloader, SwitchesAndTheStateKeepsTheMode) {
  const std::string state = FreshState("cli_boot.json");
  const auto r = Cli({"bootloader", "--simulate=" + Simulation("boot.json"), "--simulation-state", state});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "The device is in bootloader mode.\n");
  // The mode is read from the saved file as well, since the printed sentence alone would not show
  // that the simulated device really changed.
  std::ifstream in(state);
  const auto saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["devices"][0]["mode"], "bootloader");
}

TEST(CliSetSerial, SendsTheFirstSixCharacters) {
  const std::string state = FreshState("cli_serial.json");
  // Nine characters are given: QV1234 is kept and XYZ dropped. The cut is reported on the error
  // stream, yet the run still counts as a success.
  const auto r = Cli({"set-serial", "QV1234XYZ", "--simulate", "--simulation-state", state});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "The device's serial number is now QV1234.\n");
  EXPECT_EQ(r.err, "quorvel-cli: set-serial: a serial number has six characters; only QV1234 is sent\n");
  std::ifstream in(state);
  EXPECT_EQ(nlohmann::json::parse(in)["devices"][0]["serial"], "QV1234");
}

TEST(CliSetSerial, AReadBackThatFailsIsNoSuccess) {
  // Unplugged during the pause after the serial-number report.
  const auto r =
      Cli({"set-serial", "QV1234", "--simulate=" + Simulation("gone.json", R"(, "unplug_at_ms": 600)")});
  // The report did go out, but without the read-back nothing confirms the new number, so the
  // status is 1 and the normal output stays empty.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "quorvel-cli: The serial-number report for QV1234 was sent, but the device's serial number could not "
      "be read back, so the new serial number could not be checked.\n");
}

TEST(CliSetSerial, BadTextAndBadOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The first case has four characters where six are needed. In the second, \xC3\xA9 is one
  // accented letter in two UTF-8 bytes, so the text is six bytes long and is refused for its
  // characters, not its length. Its literal is split because a hex escape takes in all hex digits
  // that follow, and would swallow the 12.
  const Case cases[] = {
      {{"set-serial", "QV12", "--simulate"},
       "quorvel-cli: set-serial QV12: A serial number needs six characters.\n"},
      {{"set-serial",
        "QV\xC3\xA9"
        "12",
        "--simulate"},
       "quorvel-cli: set-serial QV\xC3\xA9"
       "12: The first six characters must be printable ASCII (letters, digits, "
       "punctuation, space).\n"},
      {{"bootloader", "--simulation-log", "log.txt"}, "quorvel-cli: --simulation-log needs --simulate\n"},
      {{"update", "--simulation-state", "s.json"}, "quorvel-cli: --simulation-state needs --simulate\n"},
  };
  for (const auto& c : cases) {
    const auto r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace

namespace {

// A view in mid-transfer. The total set here is one more than the count that gets printed: 41
// appears as "/40" in the expected texts.
core::updater::ViewState Transfer(std::uint32_t sent) {
  core::updater::ViewState view;
  view.phase = core::updater::Phase::Transfer;
  view.button = "Updating firmware...";
  view.recordTotal = 41;  // 40 records
  view.recordsSent = sent;
  return view;
}

TEST(ProgressPrinter, TerminalBarIsRedrawnOnOneLine) {
  std::ostringstream out;
  cli::ProgressPrinter printer(out, cli::ProgressStyle::Bar);
  for (std::uint32_t sent : {0u, 1u, 20u, 40u}) printer.Show(Transfer(sent));
  printer.Finish();
  // The caption appears once though every view carries it, and each redraw begins with \r to
  // overwrite the line before. The bar has 20 cells of 5% each, and percentages round down: 1 of
  // 40 is 2.5%, shown as 2% with no cell filled, and 20 of 40 fills ten cells.
  EXPECT_EQ(out.str(),
            "Updating firmware...\n"
            "\r[....................] 0%  0/40 records"
            "\r[....................] 2%  1/40 records"
            "\r[##########..........] 50%  20/40 records"
            "\r[####################] 100%  40/40 records\n");
}

TEST(ProgressPrinter, LinesAtEveryTenthOnly) {
  std::ostringstream out;
  cli::ProgressPrinter printer(out, cli::ProgressStyle::Lines);
  for (std::uint32_t sent = 0; sent <= 9; ++sent) printer.Show(Transfer(sent));
  // A tenth of 40 records is 4, so among 0 to 9 only 4 and 8 give a line. Zero prints just the
  // caption, and 9 (22%) adds nothing after 20%.
  EXPECT_EQ(out.str(), "Updating firmware...\n10% (4 of 40 records)\n20% (8 of 40 records)\n");
}

}  // namespace
