// The three programs on a state file, as child processes: a state that cannot
// be saved is a failure (exit 1, the old file kept, no temporary file left), a
// broken file is bad usage before anything runs and stays as it was,
// concurrent runs take turns and lose no change, and the request log never
// blocks a run and its write errors count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ReadText;
using namespace std::chrono_literals;

class StateRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          (std::string("quorvel_state_runs_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    state = dir / "state.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `program` with `arguments` to its end (at most 60 s); stderr in `err`.
  ChildProcess::End Run(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& name = "err.txt") {
    ChildProcess child(program, arguments, dir / name, dir / (name + ".out"));
    EXPECT_TRUE(child.Started());
    const ChildProcess::End end = child.Wait(60s);
    EXPECT_TRUE(end.ended) << program << " still running";
    err = ReadText(dir / name);
    return end;
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file of `count` devices that the bootloader needs no time for.
  std::string Devices(int count) {
    nlohmann::json devices = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) devices.push_back({{"serial", "QV000" + std::to_string(i)}});
    const fs::path file = dir / "devices.json";
    std::ofstream(file) << nlohmann::json{{"devices", devices}}.dump();
    return "--simulate=" + file.string();
  }

  fs::path dir;
  fs::path state;
  std::string err;
};

// The command lines that load the state, act and save it at their end.
const std::vector<std::pair<std::string, std::vector<std::string>>>& Saving() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> runs{
      {QUORVEL_CLI, {"show"}},
      {QUORVEL_CLI, {"set", "--drive", "16mA"}},
      {QUORVEL_CLI, {"factory"}},
      {QUORVEL_CLI, {"blink", "on"}},
      {QUORVEL_CLI, {"register-write", "1", "2"}},
      {QUORVEL_CONFIG, {"--dump-state", "DUMP"}},
      {QUORVEL_UPDATER, {"--dump-state", "DUMP"}}};
  return runs;
}

std::vector<std::string> With(std::vector<std::string> arguments, const fs::path& dir,
                              std::initializer_list<std::string> more) {
  for (std::string& argument : arguments) {
    if (argument == "DUMP") argument = (dir / "dump.json").string();
  }
  arguments.insert(arguments.end(), more);
  return arguments;
}

TEST_F(StateRuns, AStateFileWhoseOwnerMayNotWriteItIsAFailureAndStaysAsItWas) {
  ASSERT_EQ(Run(QUORVEL_CLI, {"show", "--simulate", "--simulation-state", state.string()}).status, 0) << err;
  const std::string before = ReadText(state);
  ASSERT_EQ(::chmod(state.c_str(), 0444), 0);
  for (const auto& [program, arguments] : Saving()) {
    const auto end = Run(program, With(arguments, dir, {"--simulate", "--simulation-state", state.string()}));
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.status, 1) << program << " " << arguments.front() << "\n" << err;
    EXPECT_NE(err.find(state.string() +
                       ": is read-only (its owner may not write it); the devices' state is not saved"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadText(state), before);
  }
}

// A full disk, as a file size limit (it holds for root too): the save fails,
// the old file is kept and no temporary file is left.
TEST_F(StateRuns, AStateThatCannotBeWrittenIsAFailureAndLeavesNoPartialFile) {
  const std::string devices = Devices(3);  // a state of three devices is larger than 512 bytes
  ASSERT_EQ(
      Run(QUORVEL_CLI, {"show", devices, "--serial", "QV0002", "--simulation-state", state.string()}).status,
      0)
      << err;
  std::ofstream(state, std::ios::app) << ' ';
  const std::string before = ReadText(state);
  for (const auto& [program, arguments] : Saving()) {
    std::vector<std::string> limited{"-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\"", "sh", program};
    for (const std::string& argument :
         With(arguments, dir, {devices, "--serial", "QV0002", "--simulation-state", state.string()})) {
      limited.push_back(argument);
    }
    if (program != QUORVEL_CLI) limited.erase(limited.end() - 4, limited.end() - 2);  // no --serial
    const auto end = Run("/bin/sh", limited);
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.status, 1) << program << " " << arguments.front() << "\n" << err;
    EXPECT_NE(
        err.find(state.string() + ": cannot be written (File too large); the devices' state is not saved"),
        std::string::npos)
        << err;
    EXPECT_EQ(ReadText(state), before);
    fs::remove(dir / "dump.json");
    std::vector<std::string> names = Names();
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(),
                      [](const std::string& name) { return name.find("partial") != std::string::npos; }),
        0);
  }
}

TEST_F(StateRuns, ABrokenStateFileIsBadUsageBeforeAnythingRunsAndIsKept) {
  const std::string broken = R"({"devices": [{"firmware": 1e300}]})";
  std::ofstream(state) << broken;
  for (const auto& [program, arguments] : Saving()) {
    const auto end = Run(program, With(arguments, dir, {"--simulate", "--simulation-state", state.string()}));
    EXPECT_EQ(end.status, 2) << program << " " << arguments.front() << "\n" << err;
    EXPECT_NE(
        err.find(state.string() + ": not a simulation state file: devices[0].firmware: expected an integer "
                                  "0..65535 (a number or a \"0x...\" string), got 1e+300"),
        std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir / "dump.json")) << "the window opened";
    EXPECT_EQ(ReadText(state), broken);
  }
}

// Runs at once on one state file, each changing its own device: every change is kept.
TEST_F(StateRuns, ConcurrentRunsTakeTurnsAndLoseNoChange) {
  constexpr int kRuns = 4;
  const std::string devices = Devices(kRuns);
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 1; i <= kRuns; ++i) {
    runs.push_back(std::make_unique<ChildProcess>(
        QUORVEL_CLI,
        std::vector<std::string>{"set", devices, "--serial", "QV000" + std::to_string(i), "--drive", "24mA",
                                 "--simulation-state", state.string()},
        dir / ("err" + std::to_string(i) + ".txt")));
  }
  for (int i = 0; i < kRuns; ++i) {
    const auto end = runs[i]->Wait(60s);
    EXPECT_TRUE(end.ended && !end.bySignal && end.status == 0)
        << "run " << i + 1 << ": " << ReadText(dir / ("err" + std::to_string(i + 1) + ".txt"));
  }
  const auto saved = nlohmann::json::parse(ReadText(state));
  ASSERT_EQ(saved.at("devices").size(), static_cast<std::size_t>(kRuns));
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(saved["devices"][i]["settings"][2], 2) << "device " << i + 1 << " lost its drive strength 24mA";
  }
}

TEST_F(StateRuns, ALogThatCannotBeWrittenEndsTheRunWithAFailure) {
  for (const auto& [program, arguments] : Saving()) {
    const auto end = Run(program, With(arguments, dir, {"--simulate", "--simulation-log", "/dev/full"}));
    EXPECT_EQ(end.status, 1) << program << " " << arguments.front() << "\n" << err;
    EXPECT_NE(err.find("/dev/full: cannot be written (No space left on device)"), std::string::npos) << err;
  }
}

TEST_F(StateRuns, ALogOnAFifoWithoutAReaderIsRefusedAtOnce) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [program, arguments] : Saving()) {
    const auto end = Run(program, With(arguments, dir, {"--simulate", "--simulation-log", fifo.string()}));
    EXPECT_EQ(end.status, 2) << program << " " << arguments.front() << "\n" << err;
    EXPECT_NE(err.find(fifo.string() + ": has no reader (a pipe that nobody reads)"), std::string::npos)
        << err;
  }
}

TEST_F(StateRuns, ALogOnTheProgramsOwnStderrKeepsWorking) {
  const auto end = Run(QUORVEL_CLI, {"show", "--simulate", "--simulation-log", "/dev/stderr"});
  EXPECT_EQ(end.status, 0) << err;
  EXPECT_NE(err.find("sim:0 Open ok"), std::string::npos) << err;
  EXPECT_NE(err.find("sim:0 Close ok"), std::string::npos) << err;
}

}  // namespace
