// The JSON loader of --simulate=FILE (docs/simulator.md).
#include "sim/sim_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixture paths and the expected messages that quote them are both built from this root, so they
// agree wherever the tree is checked out.
std::filesystem::path SourceDir() {
  return QUORVEL_SOURCE_DIR;
}
// Joins the name to the fixture directory without checking that the file exists; the test for a
// missing file relies on that.
std::filesystem::path Data(const char* name) {
  return SourceDir() / "tests/data/sim" / name;
}

// Copies the settings into a vector so that one EXPECT_EQ compares length and content together,
// and a failure prints the bytes.
Bytes BlockOf(const sim::DeviceConfig& config) {
  return {config.settings.begin(), config.settings.end()};
}

TEST(LoadSimulation, GoodFileSetsEveryKey) {
  std::string error;
  const auto devices = sim::LoadSimulation(Data("good.json"), error);
  // ASSERT stops the test here, because the lines below dereference the result and would be
  // undefined on an empty one. The loader's own message is printed as the reason.
  ASSERT_TRUE(devices) << error;
  ASSERT_EQ(devices->size(), 2u);
  const auto& d = (*devices)[0];
  EXPECT_EQ(d.serialNumber, "GOOD1");
  EXPECT_EQ(d.vendorId, 0x1234);
  EXPECT_EQ(d.productId, 0x5678);
  EXPECT_EQ(d.firmwareVersion, 280);
  EXPECT_EQ(d.manufacturer, "Test Maker");
  EXPECT_EQ(d.product, "Test Clock");
  EXPECT_EQ(d.featureReportLength, 42u);
  EXPECT_EQ(d.inputReportLength, 64u);
  EXPECT_EQ(d.statusFlags, 2);
  EXPECT_EQ(d.signalLossCount, 5);
  EXPECT_FALSE(d.permissionDenied);
  EXPECT_FALSE(d.foreign);
  // The loaded path is compared with a full, normalised one: a relative capture name is resolved
  // against the directory of the JSON file, not the working directory.
  EXPECT_EQ(std::filesystem::path(d.ubxReplayFile), Data("no_messages.ubx").lexically_normal());
  // "block" is the base, zero after its 6 bytes; N31 2 -> 01 00 00 at 6..8,
  // BW 15 at 21, timecode on + 30 FPS -> 0x82 at 40, -05:00 -> 0x4C at 41.
  Bytes block(42, 0);
  // The first six bytes are the base from the file. The seventh is the low byte of N31, stored as
  // the value minus one: 2 gives 1, and the two bytes after it stay zero from the fill above.
  const Bytes head = {0x00, 0x01, 0x03, 0x40, 0x7D, 0x01, 0x01};
  std::copy(head.begin(), head.end(), block.begin());
  block[21] = 0x0F;
  // Bit 7 is the timecode switch and the low bits hold the frame rate: 0x80 + 2 for 30 FPS. The
  // example file further down has 0x80 + 1 for 25 FPS.
  block[40] = 0x82;
  // The offsets fit a count of quarter hours that wraps at one day: +01:00 is 4 (0x04), and -05:00
  // is 96 - 20 = 76 (0x4C).
  block[41] = 0x4C;
  EXPECT_EQ(BlockOf(d), block);
  const auto& second = (*devices)[1];
  // An absent serial is nullopt, which is distinct from an empty string.
  EXPECT_EQ(second.serialNumber, std::nullopt);
  // This device's block must equal the one of the built-in simulation's first device, so a change
  // to that default moves both sides of the comparison.
  EXPECT_EQ(BlockOf(second), BlockOf(sim::DefaultSimulation()[0]));
}

TEST(LoadSimulation, ExampleFilesLoad) {
  std::string error;
  const auto two = sim::LoadSimulation(SourceDir() / "sim/examples/two_devices.json", error);
  ASSERT_TRUE(two) << error;
  ASSERT_EQ(two->size(), 2u);
  // QV0001: the 10 MHz block with timecode on, 25 FPS, UTC +01:00.
  Bytes first = BlockOf(sim::DefaultSimulation()[0]);
  // Only the timecode byte and the time zone byte differ from the built-in block. Taking the rest
  // from DefaultSimulation() keeps this test in step with it.
  first[40] = 0x81;
  first[41] = 0x04;
  EXPECT_EQ(BlockOf((*two)[0]), first);
  // QV0002 at firmware 275: 49.152 MHz, off, 24 mA.
  const Bytes second = {0x00, 0x00, 0x02, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x06, 0x17,
                        0x15, 0x00, 0x05, 0x0B, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x0F};
  // The list above covers bytes 0 to 21. The zero fill makes the test also require that 22 to 41
  // are zero, including the timecode byte at 40 and the time zone byte at 41.
  Bytes block(42, 0);
  std::copy(second.begin(), second.end(), block.begin());
  EXPECT_EQ(BlockOf((*two)[1]), block);
  EXPECT_EQ((*two)[1].firmwareVersion, 275);

  const auto awkward = sim::LoadSimulation(SourceDir() / "sim/examples/awkward_bus.json", error);
  ASSERT_TRUE(awkward) << error;
  EXPECT_EQ(awkward->size(), 6u);

  const auto faults = sim::LoadSimulation(SourceDir() / "sim/examples/unplug_replug.json", error);
  ASSERT_TRUE(faults) << error;
  ASSERT_EQ(faults->size(), 1u);
  EXPECT_EQ(faults->front().events.size(), 6u);
  EXPECT_EQ(faults->front().events[2].kind, sim::TimedEvent::Kind::Unplug);
  // Chrono converts units before comparing, so seconds can be checked against the finer time
  // stored in the event.
  EXPECT_EQ(faults->front().events[2].at, std::chrono::seconds(15));

  const auto replay = sim::LoadSimulation(SourceDir() / "sim/examples/replay_at_receiver_rate.json", error);
  ASSERT_TRUE(replay) << error;
  ASSERT_EQ(replay->size(), 2u);
  // The pace is an optional, and an empty optional compares unequal to any number, so this checks
  // that the key was taken as well as its value.
  EXPECT_EQ((*replay)[0].ubxReplaySolutionsPerSecond, 5);
  // Listed last, so the window opens it.
  EXPECT_EQ(std::filesystem::path((*replay)[1].ubxReplayFile),
            (SourceDir() / "tests/data/gps/ublox-zed-f9p-hp.ubx").lexically_normal());
  EXPECT_EQ((*replay)[1].ubxReplaySolutionsPerSecond, 10);
}

struct BadCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique there and made of characters GoogleTest accepts in names.
  const char* name;
  // A plain pointer is enough because the rows point at string literals, which live as long as the
  // program. The tests run long after the table is built.
  const char* json;
  const char* error;  // the whole error text
};

// Needs no members; it exists to give the test body GetParam().
class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithAReason) {
  std::string error;
  // The "." is the directory that relative capture names are resolved against, which is why the
  // expected text for "nowhere.ubx" says "./nowhere.ubx".
  EXPECT_FALSE(sim::ParseSimulation(GetParam().json, ".", error));
  // The whole text must match. A new device key therefore has to be added, in alphabetical
  // position, to both rows that list the known keys.
  EXPECT_EQ(error, GetParam().error);
}

// A message gives the key's path, what was expected and what was found, with a long value cut to
// 37 characters plus "...". The pace rows outside the range have no capture and still report the
// range, so that check comes before the one for "ubx_replay". For nesting, the top object,
// "devices", the device and "settings" take 4 levels: 12 arrays in "block" make 16 and reach the
// type check, while 13 make 17 and are refused for depth.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadInput,
    ::testing::Values(
        BadCase{
            "UnknownDeviceKey", R"({"devices":[{"serail":"A"}]})",
            "devices[0].serail: unknown key (known keys: bootloader_serial, events, feature_report_length, "
            "firmware, flash_erased, foreign, gps_fix_after_s, gps_start_utc, input_report_length, "
            "manufacturer, mode, permission_denied, product, product_id, record_write_ms, "
            "reenumeration_ms, refuse_record, replug_after_ms, serial, settings, signal_loss_count, "
            "status_flags, ubx_replay, ubx_replay_solutions_per_second, unplug_at_ms, unplug_at_record, "
            "vendor_id)"},
        BadCase{"FirmwareNotANumber", R"({"devices":[{"firmware":"two hundred"}]})",
                "devices[0].firmware: expected an integer 0..65535 (a number or a \"0x...\" "
                "string), got \"two hundred\""},
        BadCase{"N2HsBelow4", R"({"devices":[{"settings":{"N2_HS":3}}]})",
                "devices[0].settings.N2_HS: expected an integer 4..259 (a number or a \"0x...\" "
                "string), got 3"},
        BadCase{"BlockTooLong",
                R"({"devices":[{"settings":{"block":[)"
                R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
                R"(0,0,0,0,0,0,0,0,0,0,0,0,0]}}]})",
                "devices[0].settings.block: expected an array of up to 42 bytes, got "
                "an array of 43 items [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,..."},
        BadCase{"SerialNotText", R"({"devices":[{"serial":7}]})",
                "devices[0].serial: expected a string, got 7"},
        BadCase{"MissingReplayFile", R"({"devices":[{"ubx_replay":"nowhere.ubx"}]})",
                "devices[0].ubx_replay: no such file: ./nowhere.ubx"},
        BadCase{"ReplayPaceBelowTheRange", R"({"devices":[{"ubx_replay_solutions_per_second":0.05}]})",
                "devices[0].ubx_replay_solutions_per_second: expected solutions a second 0.1..50, got 0.05"},
        BadCase{"ReplayPaceAboveTheRange", R"({"devices":[{"ubx_replay_solutions_per_second":51}]})",
                "devices[0].ubx_replay_solutions_per_second: expected solutions a second 0.1..50, got 51"},
        BadCase{"ReplayPaceZero", R"({"devices":[{"ubx_replay_solutions_per_second":0}]})",
                "devices[0].ubx_replay_solutions_per_second: expected solutions a second 0.1..50, got 0"},
        BadCase{
            "ReplayPaceAString", R"({"devices":[{"ubx_replay_solutions_per_second":"10"}]})",
            "devices[0].ubx_replay_solutions_per_second: expected solutions a second 0.1..50, got \"10\""},
        BadCase{"ReplayPaceWithoutACapture", R"({"devices":[{"ubx_replay_solutions_per_second":10}]})",
                "devices[0].ubx_replay_solutions_per_second: needs \"ubx_replay\", the capture to pace"},
        BadCase{"NoDevicesKey", R"({})", "devices: missing (a list of devices, maybe empty)"},
        BadCase{"TopLevelArray", R"([1,2])", "top level: expected an object, got an array of 2 items [1,2]"},
        BadCase{"TopLevelNumber", R"(7)", "top level: expected an object, got 7"},
        BadCase{"SerialAnObject", R"({"devices":[{"serial":{"a":[1,{"b":"c"}],"d":null}}]})",
                "devices[0].serial: expected a string, got an object of 2 keys "
                R"({"a":[1,{"b":"c"}],"d":null})"},
        BadCase{"LongStringCut",
                R"({"devices":[{"firmware":"0123456789012345678901234567890123456789012345"}]})",
                "devices[0].firmware: expected an integer 0..65535 (a number or a \"0x...\" "
                "string), got \"012345678901234567890123456789012345..."},
        BadCase{"UnknownKeyWithControlCharacters", "{\"devices\":[{\"a\\nb\":1}]}",
                "devices[0].\"a\\nb\": unknown key (known keys: bootloader_serial, events, "
                "feature_report_length, "
                "firmware, flash_erased, foreign, gps_fix_after_s, gps_start_utc, input_report_length, "
                "manufacturer, mode, permission_denied, product, product_id, record_write_ms, "
                "reenumeration_ms, refuse_record, replug_after_ms, serial, settings, signal_loss_count, "
                "status_flags, ubx_replay, ubx_replay_solutions_per_second, unplug_at_ms, unplug_at_record, "
                "vendor_id)"},
        BadCase{"ReplayIsADirectory", R"({"devices":[{"ubx_replay":"."}]})",
                "devices[0].ubx_replay: is a directory: ./."},
        BadCase{"ReplayIsADevice", R"({"devices":[{"ubx_replay":"/dev/zero"}]})",
                "devices[0].ubx_replay: is not a regular file: /dev/zero"},
        BadCase{"NestingAtTheLimit", R"({"devices":[{"settings":{"block":[[[[[[[[[[[[]]]]]]]]]]]]}}]})",
                "devices[0].settings.block[0]: expected an integer 0..255 (a number or a \"0x...\" "
                "string), got an array of 1 item [[[[[[[[[[[]]]]]]]]]]]"},
        BadCase{"NestingPastTheLimit", R"({"devices":[{"settings":{"block":[[[[[[[[[[[[[]]]]]]]]]]]]]}}]})",
                "arrays and objects nested deeper than 16 levels (a valid file needs 5)"},
        BadCase{"EventWithoutKind", R"({"devices":[{"events":[{"at_s":2}]}]})",
                "devices[0].events[0]: an event has \"at_s\" and one of \"unplug\", "
                "\"replug\", \"status_flags\""},
        BadCase{"EventWithTwoKinds", R"({"devices":[{"events":[{"at_s":2,"unplug":true,"replug":true}]}]})",
                "devices[0].events[0]: an event has \"at_s\" and one of \"unplug\", "
                "\"replug\", \"status_flags\""},
        BadCase{"EventStatusBit7", R"({"devices":[{"events":[{"at_s":2,"status_flags":128}]}]})",
                "devices[0].events[0].status_flags: expected an integer 0..127 (a number or a "
                "\"0x...\" string), got 128"},
        BadCase{"NegativeTime", R"({"devices":[{"gps_fix_after_s":-1}]})",
                "devices[0].gps_fix_after_s: expected seconds 0..86400, got -1"},
        BadCase{"StartNotUtc", R"({"devices":[{"gps_start_utc":"2026-01-01 00:00"}]})",
                "devices[0].gps_start_utc: expected \"now\" or a UTC time as "
                "\"2026-01-01T00:00:00Z\", got \"2026-01-01 00:00\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Both ends of 0.1..50 are accepted; the table above refuses 0.05 and 51. The captures are named
// without a directory and found through the second argument.
TEST(ParseSimulation, ReplayPaceTakesTheEndsOfItsRange) {
  std::string error;
  const auto devices = sim::ParseSimulation(
      R"({"devices":[{"ubx_replay":"ublox-zed-f9p-hp.ubx","ubx_replay_solutions_per_second":0.1},)"
      R"({"ubx_replay":"ublox-zed-f9p-hp.ubx","ubx_replay_solutions_per_second":50},)"
      R"({"ubx_replay":"ublox-zed-f9p-hp.ubx"}]})",
      SourceDir() / "tests/data/gps", error);
  ASSERT_TRUE(devices) << error;
  // Exact comparison of doubles works here because the JSON text and the literal are the same
  // decimal number, rounded to the same double.
  EXPECT_EQ((*devices)[0].ubxReplaySolutionsPerSecond, 0.1);
  EXPECT_EQ((*devices)[1].ubxReplaySolutionsPerSecond, 50);
  EXPECT_EQ((*devices)[2].ubxReplaySolutionsPerSecond, std::nullopt);  // 2000 bytes a second
}

// A capture without a NAV-PVT (the older receiver's, whose solutions are
// NAV-SOL) has no epoch to pace.
TEST(ParseSimulation, ReplayPaceRefusesACaptureWithoutNavPvt) {
  std::string error;
  // The pace itself is in range and the file exists, so the refusal depends on the content of the
  // capture, which is examined while parsing and not left until replay.
  EXPECT_FALSE(sim::ParseSimulation(
      R"({"devices":[{"ubx_replay":"ublox-aek-4t.ubx","ubx_replay_solutions_per_second":10}]})",
      SourceDir() / "tests/data/gps", error));
  EXPECT_EQ(error,
            "devices[0].ubx_replay_solutions_per_second: the capture has no NAV-PVT (class 0x01, id 0x07) "
            "to start an epoch: " +
                (SourceDir() / "tests/data/gps/ublox-aek-4t.ubx").lexically_normal().generic_string());
}

TEST(ParseSimulation, ReceiverAndTimedEvents) {
  std::string error;
  // The events are given in reverse order of time, so the expected list below passes only if they
  // are sorted. The flags are given as the string "0x02", which must be read as the number 2.
  const auto devices = sim::ParseSimulation(
      R"({"devices":[{"gps_start_utc":"2024-02-29T12:34:56Z","gps_fix_after_s":2.5,"events":[)"
      R"({"at_s":9,"replug":true},{"at_s":5,"unplug":true},{"at_s":1.25,"status_flags":"0x02"}]}]})",
      ".", error);
  ASSERT_TRUE(devices) << error;
  const auto& d = devices->front();
  // A leap day: 2024-01-01 is 1,704,067,200, plus 59 days (5,097,600 s) and 12:34:56 (45,296 s)
  // gives 1,709,210,096.
  EXPECT_EQ(d.gps.startUnixSeconds, 1'709'210'096);
  EXPECT_EQ(d.gps.fixAfter, std::chrono::milliseconds(2500));
  using Kind = sim::TimedEvent::Kind;
  using std::chrono::milliseconds;
  // In time order.
  EXPECT_EQ(d.events, (std::vector<sim::TimedEvent>{{milliseconds(1250), Kind::StatusFlags, 2},
                                                    {milliseconds(5000), Kind::Unplug, 0},
                                                    {milliseconds(9000), Kind::Replug, 0}}));
}

TEST(ParseSimulation, UnplugAtMsJoinsTheEventsInTimeOrder) {
  std::string error;
  const auto devices = sim::ParseSimulation(
      R"({"devices":[{"unplug_at_ms":5000,"replug_after_ms":300,"events":[)"
      R"({"at_s":9,"replug":true},{"at_s":5,"unplug":true},{"at_s":1.25,"status_flags":2}]}]})",
      ".", error);
  ASSERT_TRUE(devices) << error;
  const auto& d = devices->front();
  using Kind = sim::TimedEvent::Kind;
  using std::chrono::milliseconds;
  // At 5000 ms there are two entries. The one from the "events" list comes first and the one made
  // from "unplug_at_ms" follows, under its own kind, so the two remain distinguishable.
  EXPECT_EQ(d.events, (std::vector<sim::TimedEvent>{{milliseconds(1250), Kind::StatusFlags, 2},
                                                    {milliseconds(5000), Kind::Unplug, 0},
                                                    {milliseconds(5000), Kind::ConfiguredUnplug, 0},
                                                    {milliseconds(9000), Kind::Replug, 0}}));
  // The replug delay stays a field of its own and adds no event to the list.
  EXPECT_EQ(d.replugAfterMs, 300u);
}

TEST(DefaultSimulation, GoesFromNoSignalToLock) {
  // Declared by value on purpose: front() refers into a temporary that is destroyed at the end of
  // this statement, and the copy outlives it.
  const auto device = sim::DefaultSimulation().front();
  EXPECT_EQ(device.statusFlags, 0x03);
  EXPECT_EQ(device.gps.fixAfter, std::chrono::seconds(3));
  using Kind = sim::TimedEvent::Kind;
  // The flags go from 0x03 to 0x02 at 3 s, the same moment as the fix checked above, and to 0x00
  // at 6 s. Changing the fix time alone would separate the two.
  EXPECT_EQ(device.events,
            (std::vector<sim::TimedEvent>{{std::chrono::seconds(3), Kind::StatusFlags, 0x02},
                                          {std::chrono::seconds(6), Kind::StatusFlags, 0x00}}));
}

TEST(LoadSimulation, BadFilesNameTheFileAndTheKey) {
  std::string error;
  EXPECT_FALSE(sim::LoadSimulation(Data("bad_key.json"), error));
  // LoadSimulation puts the file's path and ": " in front of the message, whereas ParseSimulation,
  // which is given text, reports the key path alone.
  EXPECT_EQ(error, Data("bad_key.json").string() +
                       ": devices[0].settings.N32: unknown key (known keys: BW, GPS, N1_HS, "
                       "N2_HS, N2_LS, N31, NC1_LS, NC2_LS, block, drive, framerate, "
                       "output_enabled, timecode_on, timezone_byte)");
  EXPECT_FALSE(sim::LoadSimulation(Data("bad_value.json"), error));
  // A partial match is enough for this file: the leading ": " ties the key path to the end of the
  // file name, and index 1 shows that devices are counted from zero.
  EXPECT_NE(error.find(": devices[1].firmware: expected an integer 0..65535"), std::string::npos) << error;
  EXPECT_FALSE(sim::LoadSimulation(Data("missing.json"), error));
  // The same string has already held two other errors, so the exact match also shows that a
  // failure replaces the old text and does not append to it.
  EXPECT_EQ(error, Data("missing.json").string() + ": no such file");
}

TEST(LoadSimulation, RefusesWhatIsNotARegularFileBeforeReadingIt) {
  std::string error;
  EXPECT_FALSE(sim::LoadSimulation(SourceDir() / "tests/data/sim", error));
  EXPECT_EQ(error, (SourceDir() / "tests/data/sim").string() + ": is a directory");
  // This device supplies zeros without end, so a loader that read first and checked afterwards
  // would not come back. The type has to be checked before the content is read.
  EXPECT_FALSE(sim::LoadSimulation("/dev/zero", error));
  EXPECT_EQ(error, "/dev/zero: is not a regular file");
  EXPECT_FALSE(sim::LoadSimulation("/dev/urandom", error));
  EXPECT_EQ(error, "/dev/urandom: is not a regular file");
}

TEST(LoadSimulation, RefusesAFileLargerThanFourMebibytes) {
  // The process id keeps test processes that run at the same time from sharing, and deleting, one
  // another's file.
  const std::filesystem::path big = std::filesystem::temp_directory_path() /
                                    ("quorvel_big_simulation_" + std::to_string(getpid()) + ".json");
  { std::ofstream(big) << R"({"devices":[]})"; }
  // One byte over the limit: 4,194,305. The braces above close the stream first, so its buffered
  // text is written before the file is resized.
  std::filesystem::resize_file(big, 4 * 1024 * 1024 + 1);  // sparse
  std::string error;
  EXPECT_FALSE(sim::LoadSimulation(big, error));
  EXPECT_EQ(error, big.string() + ": is larger than 4 MiB");
  // The checks above are EXPECT and not ASSERT, so a mismatch still reaches this line and the
  // large file is removed.
  std::filesystem::remove(big);
}

// 100,000 arrays one inside the other, where a device, a serial or a block
// is expected: refused by the parser, with no recursion over the value.
std::string Nested(const std::string& before, const std::string& after) {
  // Opening and closing brackets are equal in number, so the text is well-formed JSON and depth is
  // the reason left to refuse it.
  constexpr std::size_t kLevels = 100000;
  return before + std::string(kLevels, '[') + std::string(kLevels, ']') + after;
}

TEST(ParseSimulation, DeepNestingIsRefusedWithAMessage) {
  // In the first three the nesting replaces a value of the wrong type at a different place; the
  // last is nothing but brackets. All must give the depth message and not a type error, so depth
  // is judged before the keys are looked at.
  const std::string files[] = {
      Nested(R"({"devices":)", "}"),
      Nested(R"({"devices":[{"serial":)", "}]}"),
      Nested(R"({"devices":[{"settings":{"block":)", "}}]}"),
      Nested("", ""),
  };
  for (const std::string& file : files) {
    // Declared inside the loop so that each input starts with an empty string and cannot pass on
    // the message left by the one before.
    std::string error;
    EXPECT_FALSE(sim::ParseSimulation(file, ".", error));
    EXPECT_EQ(error, "arrays and objects nested deeper than 16 levels (a valid file needs 5)");
  }
}

}  // namespace
