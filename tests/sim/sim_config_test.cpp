// The JSON loader of --simulate=FILE (docs/simulator.md).
#include "sim/sim_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path SourceDir() {
  return QUORVEL_SOURCE_DIR;
}
std::filesystem::path Data(const char* name) {
  return SourceDir() / "tests/data/sim" / name;
}

Bytes BlockOf(const sim::DeviceConfig& config) {
  return {config.settings.begin(), config.settings.end()};
}

TEST(LoadSimulation, GoodFileSetsEveryKey) {
  std::string error;
  const auto devices = sim::LoadSimulation(Data("good.json"), error);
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
  EXPECT_EQ(std::filesystem::path(d.ubxReplayFile), Data("no_messages.ubx").lexically_normal());
  // "block" is the base, zero after its 6 bytes; N31 2 -> 01 00 00 at 6..8,
  // BW 15 at 21, timecode on + 30 FPS -> 0x82 at 40, -05:00 -> 0x4C at 41.
  Bytes block(42, 0);
  const Bytes head = {0x00, 0x01, 0x03, 0x40, 0x7D, 0x01, 0x01};
  std::copy(head.begin(), head.end(), block.begin());
  block[21] = 0x0F;
  block[40] = 0x82;
  block[41] = 0x4C;
  EXPECT_EQ(BlockOf(d), block);
  const auto& second = (*devices)[1];
  EXPECT_EQ(second.serialNumber, std::nullopt);
  EXPECT_EQ(BlockOf(second), BlockOf(sim::DefaultSimulation()[0]));
}

TEST(LoadSimulation, ExampleFilesLoad) {
  std::string error;
  const auto two = sim::LoadSimulation(SourceDir() / "sim/examples/two_devices.json", error);
  ASSERT_TRUE(two) << error;
  ASSERT_EQ(two->size(), 2u);
  // QV0001: the 10 MHz block with timecode on, 25 FPS, UTC +01:00.
  Bytes first = BlockOf(sim::DefaultSimulation()[0]);
  first[40] = 0x81;
  first[41] = 0x04;
  EXPECT_EQ(BlockOf((*two)[0]), first);
  // QV0002 at firmware 275: 49.152 MHz, off, 24 mA.
  const Bytes second = {0x00, 0x00, 0x02, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x06, 0x17,
                        0x15, 0x00, 0x05, 0x0B, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x0F};
  Bytes block(42, 0);
  std::copy(second.begin(), second.end(), block.begin());
  EXPECT_EQ(BlockOf((*two)[1]), block);
  EXPECT_EQ((*two)[1].firmwareVersion, 275);

  const auto awkward = sim::LoadSimulation(SourceDir() / "sim/examples/awkward_bus.json", error);
  ASSERT_TRUE(awkward) << error;
  EXPECT_EQ(awkward->size(), 6u);
}

struct BadCase {
  const char* name;
  const char* json;
  const char* error;  // the whole error text
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(sim::ParseSimulation(GetParam().json, ".", error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BadInput,
    ::testing::Values(BadCase{"UnknownDeviceKey", R"({"devices":[{"serail":"A"}]})",
                              "devices[0].serail: unknown key (known keys: feature_report_length, firmware, "
                              "flash_erased, foreign, input_report_length, manufacturer, mode, "
                              "permission_denied, product, product_id, record_write_ms, reenumeration_ms, "
                              "refuse_record, replug_after_ms, serial, settings, signal_loss_count, "
                              "status_flags, ubx_replay, unplug_at_ms, unplug_at_record, vendor_id)"},
                      BadCase{"FirmwareNotANumber", R"({"devices":[{"firmware":"two hundred"}]})",
                              "devices[0].firmware: expected an integer 0..65535 (a number or a \"0x...\" "
                              "string), got \"two hundred\""},
                      BadCase{
                          "N2HsBelow4", R"({"devices":[{"settings":{"N2_HS":3}}]})",
                          "devices[0].settings.N2_HS: expected an integer 4..259 (a number or a \"0x...\" "
                          "string), got 3"},
                      BadCase{"BlockTooLong",
                              R"({"devices":[{"settings":{"block":[)"
                              R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
                              R"(0,0,0,0,0,0,0,0,0,0,0,0,0]}}]})",
                              "devices[0].settings.block: expected an array of up to 42 bytes, got "
                              "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,..."},
                      BadCase{"SerialNotText", R"({"devices":[{"serial":7}]})",
                              "devices[0].serial: expected a string, got 7"},
                      BadCase{"MissingReplayFile", R"({"devices":[{"ubx_replay":"nowhere.ubx"}]})",
                              "devices[0].ubx_replay: no such file: ./nowhere.ubx"},
                      BadCase{"NoDevicesKey", R"({})", "devices: missing (a list of devices, maybe empty)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LoadSimulation, BadFilesNameTheFileAndTheKey) {
  std::string error;
  EXPECT_FALSE(sim::LoadSimulation(Data("bad_key.json"), error));
  EXPECT_EQ(error, Data("bad_key.json").string() +
                       ": devices[0].settings.N32: unknown key (known keys: BW, GPS, N1_HS, "
                       "N2_HS, N2_LS, N31, NC1_LS, NC2_LS, block, drive, framerate, "
                       "output_enabled, timecode_on, timezone_byte)");
  EXPECT_FALSE(sim::LoadSimulation(Data("bad_value.json"), error));
  EXPECT_NE(error.find(": devices[1].firmware: expected an integer 0..65535"), std::string::npos) << error;
  EXPECT_FALSE(sim::LoadSimulation(Data("missing.json"), error));
  EXPECT_EQ(error, Data("missing.json").string() + ": cannot be read");
}

}  // namespace
