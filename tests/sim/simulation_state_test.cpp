// --simulation-state: the devices' state written at exit and loaded on the next start.
#include "sim/simulation_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;

fs::path StateFile(const char* name) {
  const fs::path dir = fs::path(::testing::TempDir()) / "simulation_state_test";
  fs::create_directories(dir);
  fs::remove(dir / name);
  return dir / name;
}

TEST(SimulationState, MissingFileChangesNothing) {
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
    auto device = bus.Open(bus.Path(id)).device;
    std::vector<std::uint8_t> drive(65, 0), serial(65, 0), toBootloader(65, 0);
    drive[1] = 3, drive[2] = 2;  // DriveStrength 16 mA
    const std::uint8_t sn[] = {0, 'S', 'N', 'N', 'E', 'W', '0', '0', '1'};
    std::copy(std::begin(sn), std::end(sn), serial.begin());
    toBootloader[1] = 0x51, toBootloader[2] = 0x42, toBootloader[3] = 0x4C;
    ASSERT_TRUE(device->SendFeatureReport(drive).ok);
    ASSERT_TRUE(device->SendFeatureReport(serial).ok);
    ASSERT_TRUE(device->SendFeatureReport(toBootloader).ok);
  }
  std::string error;
  ASSERT_TRUE(sim::SaveSimulationState(file, bus, error)) << error;
  EXPECT_FALSE(fs::exists(fs::path(file.string() + ".partial")));

  std::vector<sim::DeviceConfig> devices(2);
  devices[1].serialNumber = "CONFIG";
  ASSERT_TRUE(sim::LoadSimulationState(file, devices, error)) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Bootloader);  // off the bus, coming back as the bootloader
  EXPECT_TRUE(devices[0].applicationValid);
  EXPECT_EQ(devices[0].serialNumber, "NEW001");
  EXPECT_EQ(devices[0].firmwareVersion, 280);
  EXPECT_EQ(devices[0].settings[2], 2);
  EXPECT_EQ(devices[1].serialNumber, std::nullopt);
  EXPECT_EQ(devices[1].mode, sim::DeviceMode::Application);
}

TEST(SimulationState, ABrokenFileIsAnErrorThatNamesIt) {
  const fs::path file = StateFile("broken.json");
  std::ofstream(file) << R"({"devices": [{"mode": "sideways"}]})";
  std::vector<sim::DeviceConfig> devices(1);
  std::string error;
  EXPECT_FALSE(sim::LoadSimulationState(file, devices, error));
  EXPECT_EQ(error.rfind(file.string() + ": not a simulation state file", 0), 0u) << error;
  EXPECT_EQ(devices[0].mode, sim::DeviceMode::Application);
}

}  // namespace
