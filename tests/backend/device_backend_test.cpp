// The devices a command line names: the simulated ones end with their state
// saved, through whatever bus was put in front of them.
#include "backend/device_backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/simulation_state.h"

namespace {

namespace fs = std::filesystem;

// A bus in front of the devices that counts the opens it passes on.
class CountingBus final : public hid::Bus {
 public:
  explicit CountingBus(hid::Bus& inner) : m_inner(inner) {}
  std::vector<hid::DeviceInfo> Enumerate() override { return m_inner.Enumerate(); }
  hid::OpenResult Open(const std::string& path) override {
    ++opens;
    return m_inner.Open(path);
  }
  int opens = 0;

 private:
  // Not owned: the bus behind must outlive this one.
  hid::Bus& m_inner;
};

class DeviceBackendTest : public ::testing::Test {
 protected:
  // Each test gets a directory of its own name, emptied first so that a state file left by an
  // earlier run cannot be loaded or found.
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / "device_backend_test" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  fs::path dir;
  platform::ManualClock clock;
  std::string error;
};

TEST_F(DeviceBackendTest, TheSimulationEndsThroughTheBusInFrontOfIt) {
  const fs::path state = dir / "state.json";
  auto devices = backend::DeviceBackend::Make({true, "", "", state.string()}, clock, error);
  ASSERT_TRUE(devices) << error;
  auto front = std::make_unique<CountingBus>(devices->Devices());
  // Taken before the move, which leaves `front` null; the object itself stays where it is.
  CountingBus& counting = *front;
  devices->PutInFront(std::move(front));
  EXPECT_EQ(&devices->Bus(), &counting);

  const auto listed = devices->Bus().Enumerate();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(devices->Bus().Open(listed[0].path).device);
  // Shows that the open went through the bus in front and not straight to the devices.
  EXPECT_EQ(counting.opens, 1);

  // Listing and opening write no state; the file appears with End.
  EXPECT_FALSE(fs::exists(state));
  ASSERT_TRUE(devices->End(error)) << error;
  // Loading overlays entries on devices that exist already, so one must be here to receive the
  // entry. Its serial number differs on purpose: the comparison below holds only if the file
  // supplied the value.
  std::vector<sim::DeviceConfig> loaded(1);
  loaded[0].serialNumber = "OTHER";
  ASSERT_TRUE(sim::LoadSimulationState(state, loaded, error)) << error;
  EXPECT_EQ(loaded[0].serialNumber, listed[0].serialNumber);
}

TEST_F(DeviceBackendTest, AFailedEndSaysWhy) {
  // On Linux /dev/full can be opened but refuses each write for lack of space, so Make succeeds
  // and the failure shows up at End.
  auto devices = backend::DeviceBackend::Make({true, "", "/dev/full", ""}, clock, error);
  ASSERT_TRUE(devices) << error;
  devices->Bus().Open(devices->Bus().Enumerate().at(0).path);  // a log line that cannot be written
  EXPECT_FALSE(devices->End(error));
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(error.rfind("/dev/full: cannot be written", 0), 0u) << error;
}

TEST_F(DeviceBackendTest, ASimulationThatCannotStartMakesNoBackend) {
  const fs::path missing = dir / "missing.json";
  EXPECT_FALSE(backend::DeviceBackend::Make({true, missing.string(), "", ""}, clock, error));
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
}

}  // namespace
