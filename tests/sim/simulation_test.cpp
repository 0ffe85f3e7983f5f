// The simulated bus of a program's --simulate: a long run keeps no request in
// memory, and --simulation-log still gets every one as it happens.
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a program does for a minute: reads the queued input reports every 10 ms.
std::size_t RunAMinute(sim::SimBus& bus, platform::ManualClock& clock) {
  auto opened = bus.Open(bus.Path(0));
  EXPECT_EQ(opened.error, hid::OpenError::None);
  std::vector<std::uint8_t> buffer(34000);
  std::size_t reads = 0;
  for (auto t = 0ms; t < 60s; t += 10ms) {
    clock.Advance(10ms);
    if (opened.device->ReadInputReports(buffer).bytes > 0) ++reads;
  }
  return reads;
}

class Simulation : public ::testing::TestWithParam<bool> {};

TEST_P(Simulation, KeepsNoRequestInMemory) {
  const bool withLog = GetParam();
  const fs::path dir = fs::path(::testing::TempDir()) / "simulation_test" / (withLog ? "log" : "nolog");
  fs::create_directories(dir);
  const fs::path log = dir / "requests.txt";
  fs::remove(log);

  platform::ManualClock clock;
  std::string error;
  auto bus = sim::MakeSimulation({"", withLog ? log.string() : "", ""}, clock, error);
  ASSERT_NE(bus, nullptr) << error;
  const std::size_t reads = RunAMinute(*bus, clock);
  EXPECT_GT(reads, 5000u);
  EXPECT_TRUE(bus->Log().All().empty());

  if (!withLog) return;
  bus.reset();  // closes the handle and the file
  std::ifstream file(log);
  std::string line;
  std::size_t lines = 0;
  std::size_t readLines = 0;
  while (std::getline(file, line)) {
    ++lines;
    if (line.find(" ReadInput ok ") != std::string::npos) ++readLines;
  }
  EXPECT_EQ(readLines, reads);
  EXPECT_EQ(lines, reads + 2);  // and the Open and the Close
}

INSTANTIATE_TEST_SUITE_P(Log, Simulation, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "WithLogFile" : "WithoutLogFile"; });

}  // namespace
