#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/updater/session.h"
#include "platform/clock.h"
#include "sim/firmware_records.h"
#include "sim/sim_bus.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// An image the simulated bootloader takes: header (firmware `version`),
// `dataRecords` data records, end record; then `tail` extra bytes.
inline Bytes SimImage(std::uint16_t version, std::size_t dataRecords, std::size_t tail = 0) {
  Bytes firmware(dataRecords * sim::kDataBytesPerRecord);
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 13);
  Bytes image = sim::BuildImage(version, firmware);
  image.resize(image.size() + tail, 0x5A);
  return image;
}

// A folder of the running test's own: CTest runs tests side by side.
inline std::filesystem::path TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::path(::testing::TempDir()) / "quorvel_tests" /
         (std::string(test->test_suite_name()) + "." + test->name());
}

inline std::filesystem::path WriteFile(const std::string& name, const Bytes& bytes) {
  const auto dir = TestFolder();
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A device in bootloader mode with no application on it.
inline sim::DeviceConfig InBootloader() {
  sim::DeviceConfig config;
  config.mode = sim::DeviceMode::Bootloader;
  config.applicationValid = false;
  return config;
}

// The session on simulated devices with a manual clock. Each step's pause
// moves the clock, so the simulator's log shows the pauses without waiting.
class SessionTest : public ::testing::Test {
 protected:
  void Load() {
    session = std::make_unique<core::updater::UpdaterSession>(bus, clock);
    ASSERT_EQ(session->StartLoad(), core::updater::Start::Started);
    Drive();
  }

  // Runs the flow to its end; records every button caption and every bar
  // fraction in the order they appeared.
  void Drive() {
    Record();
    while (auto pause = session->Step()) {
      Record();
      clock.Sleep(*pause);
    }
    Record();
  }

  void Record() {
    const auto& view = session->View();
    if (captions.empty() || captions.back() != view.button) captions.push_back(view.button);
    if (view.phase == core::updater::Phase::Transfer && view.recordsSent > 0 &&
        (sentRecords.empty() || sentRecords.back() != view.recordsSent)) {
      fractions.push_back(view.barFraction);
      sentRecords.push_back(view.recordsSent);
    }
  }

  core::updater::FirmwareImage Image(const Bytes& bytes) {
    return core::updater::LoadFirmwareImage(WriteFile("image.bin", bytes));
  }

  // The reports sent, as the device took them.
  std::vector<Bytes> Sent() const { return bus.Log().SentReports(); }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  std::unique_ptr<core::updater::UpdaterSession> session;
  std::vector<std::string> captions;
  std::vector<double> fractions;
  std::vector<std::uint32_t> sentRecords;
};

}  // namespace testing_support
