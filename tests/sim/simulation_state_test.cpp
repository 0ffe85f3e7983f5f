// --simulation-state: the devices' state written at exit and loaded on the next start.
#include "sim/simulation_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "sim/simulation.h"

namespace {

namespace fs = std::filesystem;

// Returns a path at which no file exists. The folder outlives a run, so a state file left by an
// earlier one is removed here; tests that may run at the same time need different names.
fs::path StateFile(const char* name) {
  const fs::path dir = fs::path(::testing::TempDir()) / "simulation_state_test";
  fs::create_directories(dir);
  fs::remove(dir / name);
  return dir / name;
}

TEST(SimulationState, MissingFileChangesNothing) {
  // A default DeviceConfig has serial SIM001 and is in application mode. A first run has no state
  // file yet, so a missing one counts as success and leaves these values alone.
  std::vector<sim::DeviceConfig> devices(1);
  std::string error;
  EXPECT_TRUE(sim::LoadSimulationState(StateFile("none.json"), devices, error));
  EXPECT_EQ(devices[0].serialNumber, "SIM001");
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Application);
}

TEST(SimulationState, ModeFirmwareSerialAndSettingsSurviveARun) {
  const fs::path file = StateFile("state.json");
  platform::ManualClock clock;
  sim::SimBus bus(clock);
  sim::DeviceConfig second;
  second.serialNumber = std::nullopt;
  const auto id = bus.Add({});
  bus.Add(second);
  {
    // The block ends the handle's life before the state is saved, so the save sees a bus with no
    // open device.
    auto device = bus.Open(bus.Path(id)).device;
    // 65 bytes are the report ID, zero here, and 64 bytes of payload; the command therefore starts
    // at index 1.
    std::vector<std::uint8_t> drive(65, 0), serial(65, 0), toBootloader(65, 0);
    drive[1] = 3, drive[2] = 2;  // DriveStrength 16 mA
    // After the report ID, the letters S and N mark the command and the serial itself follows, so
    // NEW001 is what has to come back below.
    const std::uint8_t sn[] = {0, 'S', 'N', 'N', 'E', 'W', '0', '0', '1'};
    std::copy(std::begin(sn), std::end(sn), serial.begin());
    toBootloader[1] = 0x51, toBootloader[2] = 0x42, toBootloader[3] = 0x4C;
    ASSERT_TRUE(device->SendFeatureReport(drive).ok);
    ASSERT_TRUE(device->SendFeatureReport(serial).ok);
    // Has to be sent last: it takes the device off the bus, and the other two reports need it
    // there.
    ASSERT_TRUE(device->SendFeatureReport(toBootloader).ok);
  }
  std::string error;
  ASSERT_TRUE(sim::SaveSimulationState(file, bus, error)) << error;
  // The state is written under this second name first, and a finished save leaves nothing there.
  EXPECT_FALSE(fs::exists(fs::path(file.string() + ".partial")));

  std::vector<sim::DeviceConfig> devices(2);
  // Differs from what the bus holds, so the nullopt expected below can come only from the file: a
  // device saved without a serial overrides a configured one.
  devices[1].serialNumber = "CONFIG";
  ASSERT_TRUE(sim::LoadSimulationState(file, devices, error)) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Bootloader);  // off the bus, coming back as the bootloader
  EXPECT_TRUE(devices[0].applicationValid);
  EXPECT_EQ(devices[0].serialNumber, "NEW001");
  EXPECT_EQ(devices[0].firmwareVersion, 280);
  // The 2 sent in drive[2] is found at the same index of the settings block.
  EXPECT_EQ(devices[0].settings[2], 2);
  EXPECT_EQ(devices[1].serialNumber, std::nullopt);
  EXPECT_EQ(devices[1].mode, sim::DeviceMode::Application);
}

TEST(SimulationState, ABrokenFileIsAnErrorThatNamesIt) {
  const fs::path file = StateFile("broken.json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the load reads the file.
  std::ofstream(file) << R"({"devices": [{"mode": "sideways"}]})";
  std::vector<sim::DeviceConfig> devices(1);
  std::string error;
  EXPECT_FALSE(sim::LoadSimulationState(file, devices, error));
  // rfind with position 0 can match only at the start, so this asks whether the message begins
  // with the file's name. The rest of the text is left open.
  EXPECT_EQ(error.rfind(file.string() + ": not a simulation state file", 0), 0u) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Application);
}

// One device's entry as the programs write it, with `key` set to `value`
// (a JSON text; empty: the key left out).
std::string Entry(const std::string& key = "", const std::string& value = "") {
  // Values are JSON text and are pasted in as they stand, without quoting. Entry("firmware", "-1")
  // gives {"mode":"application","firmware":-1,...}, and a value such as false,"colour":"red" adds
  // a second key behind the first.
  const std::vector<std::pair<std::string, std::string>> fields{
      {"mode", R"("application")"},
      {"firmware", "280"},
      {"serial", R"("SIM001")"},
      {"settings",
       "[0,1,0,64,125,1,0,0,0,6,105,24,0,1,121,0,0,121,0,0,0,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"},
      {"application_valid", "true"},
      {"flash_erased", "false"},
      {"unplug_done", "false"}};
  std::string text = "{";
  for (const auto& [name, standard] : fields) {
    // With no arguments `key` is empty and matches no field, so the entry comes out complete.
    if (name == key && value.empty()) continue;
    // The text is longer than its opening brace once a field has been written, so the comma goes
    // before every field but the first, even if the first is left out.
    text += (text.size() > 1 ? "," : "") + ("\"" + name + "\":") + (name == key ? value : standard);
  }
  return text + "}";
}

std::string WithDevices(const std::string& entries) {
  return R"({"devices": [)" + entries + "]}";
}

struct BadState {
  const char* name;
  // Owned strings, since the cases build their texts at run time from Entry, WithDevices and the
  // shared message parts.
  std::string text;
  std::string error;
};

class BadStateText : public ::testing::TestWithParam<BadState> {};

TEST_P(BadStateText, IsRefusedWithThePlaceTheValueAndWhatWasExpected) {
  std::vector<sim::DeviceConfig> devices(1);
  // 123 is neither the default 280 nor a value in the cases, so any write to the device would
  // show. BadEntryBeyondTheDevices needs this most: its first entry is valid and would set 280 if
  // entries were applied before all of them had been checked.
  devices[0].firmwareVersion = 123;
  std::string error;
  EXPECT_FALSE(sim::ParseSimulationState(GetParam().text, devices, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(devices[0].firmwareVersion, 123);  // nothing taken from a bad file
}

// Ends in "got ", so that a case adds just the value as the message shows it.
const std::string kInteger16 = R"(expected an integer 0..65535 (a number or a "0x..." string), got )";
const std::string kByte = R"(expected an integer 0..255 (a number or a "0x..." string), got )";
const std::string kKnown =
    "unknown key (known keys: application_valid, firmware, flash_erased, mode, serial, settings, "
    "unplug_done)";

// Numbers are checked before they are narrowed: 70000 cut to 16 bits would be a valid 4464, and
// 256 cut to a byte would be 0. The message prints the parsed number and not the file's spelling,
// hence 1e300 comes back as 1e+300. A wrong byte is named by its index in the 42, while a wrong
// length or type is reported for the settings as a whole. Entries past the configured devices are
// checked too, and a key left out is an error, unlike a file with fewer entries than devices.
INSTANTIATE_TEST_SUITE_P(
    SimulationState, BadStateText,
    ::testing::Values(
        BadState{"HugeFirmware", WithDevices(Entry("firmware", "1e300")),
                 "devices[0].firmware: " + kInteger16 + "1e+300"},
        BadState{"NegativeFirmware", WithDevices(Entry("firmware", "-1")),
                 "devices[0].firmware: " + kInteger16 + "-1"},
        BadState{"WideFirmware", WithDevices(Entry("firmware", "70000")),
                 "devices[0].firmware: " + kInteger16 + "70000"},
        BadState{"FractionalFirmware", WithDevices(Entry("firmware", "1.5")),
                 "devices[0].firmware: " + kInteger16 + "1.5"},
        BadState{"WideSettingsByte",
                 WithDevices(Entry("settings",
                                   "[0,1,0,64,125,256,0,0,0,6,105,24,0,1,121,0,0,121,0,0,0,9,0,0,0,0,0,0,0,"
                                   "0,0,0,0,0,0,0,0,0,0,0,0,0]")),
                 "devices[0].settings[5]: " + kByte + "256"},
        BadState{"NegativeSettingsByte",
                 WithDevices(Entry("settings",
                                   "[0,1,0,64,125,1,0,0,0,6,105,24,0,1,121,0,0,121,0,0,0,9,0,0,0,0,0,0,0,"
                                   "0,0,0,0,0,0,0,0,0,0,0,-1,0]")),
                 "devices[0].settings[40]: " + kByte + "-1"},
        BadState{"ReportIdNotZero",
                 WithDevices(Entry("settings",
                                   "[7,1,0,64,125,1,0,0,0,6,105,24,0,1,121,0,0,121,0,0,0,9,0,0,0,0,0,0,0,"
                                   "0,0,0,0,0,0,0,0,0,0,0,0,0]")),
                 "devices[0].settings[0]: byte 0 is the report ID and must be 0"},
        BadState{"ShortSettings", WithDevices(Entry("settings", "[0,1]")),
                 "devices[0].settings: expected an array of 42 bytes, got an array of 2 items [0,1]"},
        BadState{"SettingsAsText", WithDevices(Entry("settings", R"("00 01")")),
                 R"(devices[0].settings: expected an array of 42 bytes, got "00 01")"},
        BadState{"ModeAsNumber", WithDevices(Entry("mode", "3")),
                 "devices[0].mode: expected a string, got 3"},
        BadState{"UnknownMode", WithDevices(Entry("mode", R"("dfu")")),
                 R"(devices[0].mode: expected "application" or "bootloader", got "dfu")"},
        BadState{"SerialAsNumber", WithDevices(Entry("serial", "5")),
                 "devices[0].serial: expected a string, got 5"},
        BadState{"FlagAsNumber", WithDevices(Entry("application_valid", "1")),
                 "devices[0].application_valid: expected true or false, got 1"},
        BadState{"MissingKey", WithDevices(Entry("unplug_done")), "devices[0].unplug_done: missing"},
        BadState{"UnknownKey", WithDevices(Entry("flash_erased", R"(false,"colour":"red")")),
                 "devices[0].colour: " + kKnown},
        BadState{"EntryNotAnObject", WithDevices("7"), "devices[0]: expected an object, got 7"},
        BadState{"BadEntryBeyondTheDevices", WithDevices(Entry() + "," + Entry("firmware", "-5")),
                 "devices[1].firmware: " + kInteger16 + "-5"},
        BadState{"DevicesNull", R"({"devices": null})", "devices: expected an array of devices, got null"},
        BadState{"DevicesObject", R"({"devices": {}})",
                 "devices: expected an array of devices, got an object of 0 keys {}"},
        BadState{"NoDevices", "{}", "devices: missing (a list of devices, maybe empty)"},
        BadState{"TopLevelArray", "[]", "top level: expected an object, got an array of 0 items []"},
        BadState{"LongStringExcerpt", WithDevices(Entry("serial", "[\"" + std::string(1000, 'a') + "\"]")),
                 "devices[0].serial: expected a string, got an array of 1 item "
                 "[\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
        BadState{"DeepNesting", std::string(100, '[') + std::string(100, ']'),
                 "arrays and objects nested deeper than 16 levels (a valid file needs 3)"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SimulationState, AnUnfinishedHugeTokenGivesAShortMessage) {
  std::vector<sim::DeviceConfig> devices(1);
  std::string error;
  // The string is never closed, so the parser fails with a token of 1 MiB in hand. A message that
  // quoted it in full would be as long.
  EXPECT_FALSE(sim::ParseSimulationState(R"({"devices": ")" + std::string(1 << 20, 'a'), devices, error));
  // Prints 300 characters at most, so a failure here does not fill the log with that token.
  EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error.substr(0, 300);
  EXPECT_LE(error.size(), 220u);
}

TEST(SimulationState, WhatIsWrittenReadsBackTheSame) {
  // The values sit at the ends of their ranges or differ from the defaults: the largest 16-bit
  // firmware, 255 in the last settings byte, no serial and changed flags. A field that is not
  // written or not read back then shows up.
  sim::DeviceConfig device;
  device.mode = sim::DeviceMode::Bootloader;
  device.firmwareVersion = 65535;
  device.serialNumber = std::nullopt;
  device.settings[41] = 255;
  device.applicationValid = false;
  device.flashErased = true;
  device.unplugDone = true;
  // One more device than the text has entries, for the check at the end that a device without an
  // entry keeps its configuration.
  std::vector<sim::DeviceConfig> devices(2);
  std::string error;
  ASSERT_TRUE(sim::ParseSimulationState(sim::SimulationStateText({device}), devices, error)) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Bootloader);
  EXPECT_EQ(devices[0].firmwareVersion, 65535);
  EXPECT_EQ(devices[0].serialNumber, std::nullopt);
  EXPECT_EQ(devices[0].settings, device.settings);
  EXPECT_FALSE(devices[0].applicationValid);
  EXPECT_TRUE(devices[0].flashErased);
  EXPECT_TRUE(devices[0].unplugDone);
  EXPECT_EQ(devices[1].serialNumber, "SIM001");  // no entry: as configured
}

// Files that are no state file are refused before a byte is parsed.
class StateFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("simulation_state_disk_" + std::to_string(getpid()));
    // Process IDs are reused, so a folder left by a run that was killed could have this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs after a failed ASSERT as well, so the FIFO and the large file don't stay behind.
  void TearDown() override { fs::remove_all(dir); }
  // Expects the load to fail and returns the message, so a test can compare it in one line. The
  // file's name is printed if the load succeeds.
  std::string Load(const fs::path& file) {
    std::vector<sim::DeviceConfig> devices(1);
    std::string error;
    EXPECT_FALSE(sim::LoadSimulationState(file, devices, error)) << file;
    return error;
  }
  fs::path dir;
};

TEST_F(StateFileOnDisk, SpecialAndHugeFilesAreRefusedUnread) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // would hang a read
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "huge.json").close();
  // One byte over the limit. The file has to exist before it can be resized, which is why it is
  // created and closed first.
  fs::resize_file(dir / "huge.json", 4 * 1024 * 1024 + 1);
  EXPECT_EQ(Load(dir / "fifo"), (dir / "fifo").string() + ": is not a regular file");
  EXPECT_EQ(Load("/dev/zero"), "/dev/zero: is not a regular file");
  EXPECT_EQ(Load(dir / "folder"), (dir / "folder").string() + ": is a directory");
  EXPECT_EQ(Load(dir / "huge.json"), (dir / "huge.json").string() + ": is larger than 4 MiB");
}

TEST_F(StateFileOnDisk, AReadOnlyFileIsNeverOverwritten) {
  platform::ManualClock clock;
  sim::SimBus bus(clock);
  bus.Add({});
  const fs::path file = dir / "state.json";
  std::ofstream(file) << WithDevices(Entry());
  // Set after the content has been written. Renaming a new file over an old one needs write
  // permission on the folder and not on the file, so mode 0444 alone would not stop a save made
  // that way.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  std::string error;
  EXPECT_FALSE(sim::SaveSimulationState(file, bus, error));
  EXPECT_EQ(error,
            file.string() + ": is read-only (its owner may not write it); the devices' state is not saved");
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), WithDevices(Entry()));
}

// A run holds the lock beside the state file (beside a link's target) from
// its load to its end; another run waits for it, then is refused.
TEST_F(StateFileOnDisk, ARunOnAStateFileInUseIsRefusedAfterItsWait) {
  // The target is relative, so it resolves beside the link, and it does not exist yet. The lock's
  // name comes from the target: a run through the link and one on state.json itself compete for
  // the same state.json.lock.
  fs::create_symlink("state.json", dir / "link.json");
  platform::ManualClock clock;
  std::string error;
  // Has to stay alive to the end of the test, as the lock is held for as long as this object
  // exists.
  const auto held = platform::FileLock::Take(dir / "state.json.lock", std::chrono::seconds(0), clock, error);
  ASSERT_TRUE(held) << error;
  EXPECT_FALSE(sim::MakeSimulation({"", "", (dir / "link.json").string()}, clock, error));
  EXPECT_EQ(error, (dir / "state.json.lock").string() + ": is in use by another run (waited 10 s)");
  // The 10 seconds pass on the manual clock, which shows that the wait is measured on the clock
  // passed in.
  EXPECT_GE(clock.Now(), std::chrono::seconds(10));
}

TEST_F(StateFileOnDisk, ASimulationSavesThroughTheLinkAndReportsAFailedLog) {
  fs::create_symlink("state.json", dir / "link.json");
  platform::ManualClock clock;
  std::string error;
  // Opening /dev/full works and each write to it fails with "no space left", so the simulation
  // starts and its log fails later.
  auto bus = sim::MakeSimulation({"", "/dev/full", (dir / "link.json").string()}, clock, error);
  ASSERT_TRUE(bus) << error;
  bus->Open(bus->Path(0));  // a request, and so a log line that cannot be written
  // End reports the failed log, and the checks below show that the state was saved all the same.
  EXPECT_FALSE(bus->End(error));
  EXPECT_EQ(error,
            "/dev/full: cannot be written (No space left on device) (the requests from then on are "
            "missing from it)");
  // symlink_status looks at the link itself and not at its target. A save that renamed its new
  // file onto the link's name would have turned it into a regular file.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.json")));
  std::vector<sim::DeviceConfig> devices(1);
  // Not the default, so the SIM001 expected below can have come only from the saved file.
  devices[0].serialNumber = "OTHER";
  ASSERT_TRUE(sim::LoadSimulationState(dir / "state.json", devices, error)) << error;
  EXPECT_EQ(devices[0].serialNumber, "SIM001");
}

}  // namespace
