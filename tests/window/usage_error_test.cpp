// quorvel-config refuses unusable option values before its window opens:
// exit status 2 and a line saying what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using namespace std::chrono_literals;

// One command line and the complaint it must produce. The name becomes part of both the test's
// name and its stderr file's name, so it has to be unique and made of letters, digits or
// underscores.
struct UsageCase {
  const char* name;
  // Passed on as separate arguments, so an empty string is a real, empty option value.
  std::vector<std::string> arguments;
  const char* message;  // a line of stderr
};

class Refused : public ::testing::TestWithParam<UsageCase> {};

// Runs the program as a child and waits up to 60 seconds. A program that accepted the value would
// open its window and keep running, which shows as a child that has not ended.
TEST_P(Refused, BeforeTheWindowOpensWithStatusTwo) {
  // The process id and the case name keep tests running side by side from sharing a file.
  const fs::path err = fs::temp_directory_path() /
                       ("quorvel_usage_" + std::to_string(getpid()) + "_" + GetParam().name + ".txt");
  ChildProcess program(QUORVEL_CONFIG_PROGRAM, GetParam().arguments, err);
  ASSERT_TRUE(program.Started());
  const ChildProcess::End end = program.Wait(60s);
  ASSERT_TRUE(end.ended) << "the window stayed open";
  // Needed beside the status check: for a child ended by a signal the status holds the signal's
  // number, and 2 is also SIGINT.
  EXPECT_FALSE(end.bySignal);
  EXPECT_EQ(end.status, 2);
  const std::string text = testing_support::ReadText(err);
  // The added newline ties the message to the end of its line, so extra words after it fail the
  // test while a prefix before it is accepted.
  EXPECT_NE(text.find(std::string(GetParam().message) + "\n"), std::string::npos) << text;
  fs::remove(err);
}

// Empty values are given both ways, joined as in "--screenshot=" and as a separate empty argument.
// The output paths are refused for a missing folder or for being a folder, and the simulation file
// for not being a regular file; /dev/zero would never reach an end if it were read.
INSTANTIATE_TEST_SUITE_P(
    Program, Refused,
    ::testing::Values(
        UsageCase{"EmptySimulationFile",
                  {"--simulate="},
                  "--simulate=FILE: the file name is empty (--simulate alone uses the default device)"},
        UsageCase{"EmptyDumpState", {"--dump-state", ""}, "--dump-state: the file name is empty"},
        UsageCase{"EmptyScreenshot", {"--screenshot="}, "--screenshot: the file name is empty"},
        UsageCase{"EmptySimulationLog",
                  {"--simulate", "--simulation-log", ""},
                  "--simulation-log: the file name is empty"},
        UsageCase{"EmptySlowSearch",
                  {"--simulate", "--slow-search", ""},
                  "--slow-search takes milliseconds from 0 to 10000, not \"\""},
        UsageCase{"DumpStateInNoFolder",
                  {"--dump-state", "/quorvel-no-such-folder/state.json"},
                  "--dump-state: /quorvel-no-such-folder: no such directory"},
        UsageCase{"ScreenshotIsAFolder", {"--screenshot", "/"}, "--screenshot: / is a directory"},
        UsageCase{"SimulationLogIsAFolder",
                  {"--simulate", "--simulation-log", "/"},
                  "--simulation-log: / is a directory"},
        UsageCase{"SimulationFileIsADevice",
                  {"--simulate=/dev/zero"},
                  "quorvel-config: /dev/zero: is not a regular file"},
        UsageCase{"SimulationFileIsAFolder", {"--simulate=/"}, "quorvel-config: /: is a directory"}),
    [](const auto& row) { return std::string(row.param.name); });

// The file nests 100000 arrays where 16 levels are allowed. A parser that recursed through them
// all could exhaust its stack and die by a signal, so the test asks for an ordinary exit with
// status 2.
TEST(Program, ADeeplyNestedSimulationFileIsRefused) {
  const fs::path file = fs::temp_directory_path() / ("quorvel_deep_" + std::to_string(getpid()) + ".json");
  const fs::path err = fs::temp_directory_path() / ("quorvel_deep_" + std::to_string(getpid()) + ".txt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the child starts.
  std::ofstream(file) << "{\"devices\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
  ChildProcess program(QUORVEL_CONFIG_PROGRAM, {"--simulate=" + file.string()}, err);
  ASSERT_TRUE(program.Started());
  const ChildProcess::End end = program.Wait(60s);
  ASSERT_TRUE(end.ended);
  EXPECT_FALSE(end.bySignal);
  EXPECT_EQ(end.status, 2);
  const std::string text = testing_support::ReadText(err);
  EXPECT_NE(text.find("quorvel-config: " + file.string() +
                      ": arrays and objects nested deeper than 16 levels (a valid file needs 5)\n"),
            std::string::npos)
      << text;
  fs::remove(file);
  fs::remove(err);
}

}  // namespace
