// quorvel-config on the simulator, ended by a signal: the close runs as for
// a user's close (the three receiver messages off, then the device closed),
// and the exit status names the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using namespace std::chrono_literals;

// The log's lines without their time stamps ("  12.345 ms ").
std::vector<std::string> Requests(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(" ms ");
    lines.push_back(at == std::string::npos ? line : line.substr(at + 4));
  }
  return lines;
}

class EndedBy : public ::testing::TestWithParam<int> {};

TEST_P(EndedBy, SignalClosesTheWindowThenEndsByTheSignal) {
  const int signal = GetParam();
  const fs::path scratch = fs::temp_directory_path();
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(signal);
  const fs::path log = scratch / ("quorvel_signal_log_" + tag + ".txt");
  const fs::path err = scratch / ("quorvel_signal_err_" + tag + ".txt");
  fs::remove(log);

  ChildProcess program(QUORVEL_CONFIG_PROGRAM, {"--simulate", "--simulation-log", log.string()}, err);
  ASSERT_TRUE(program.Started());
  // The settings were read: the window is up and its messages are on.
  ASSERT_TRUE(testing_support::WaitForText(log, "sim:0 GetFeature ok 00 01 00 40 7D 01", 60s))
      << testing_support::ReadText(log) << testing_support::ReadText(err);
  ASSERT_EQ(kill(program.Pid(), signal), 0);
  const ChildProcess::End end = program.Wait(60s);

  ASSERT_TRUE(end.ended) << "still running after the signal";
  EXPECT_TRUE(end.bySignal) << "exit status " << end.status << "\n" << testing_support::ReadText(err);
  EXPECT_EQ(end.status, signal);
  const std::vector<std::string> requests = Requests(testing_support::ReadText(log));
  ASSERT_GE(requests.size(), 4u);
  const std::vector<std::string> last(requests.end() - 4, requests.end());
  EXPECT_EQ(last, (std::vector<std::string>{"sim:0 SendFeature ok 00 08 06 01 08 00 01 30 +57 zero bytes",
                                            "sim:0 SendFeature ok 00 08 06 01 08 00 01 22 +57 zero bytes",
                                            "sim:0 SendFeature ok 00 08 06 01 08 00 01 07 +57 zero bytes",
                                            "sim:0 Close ok"}))
      << testing_support::ReadText(log);
  fs::remove(log);
  fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(Program, EndedBy, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& row) {
  return std::string(row.param == SIGTERM ? "SIGTERM" : row.param == SIGINT ? "SIGINT" : "SIGHUP");
});

}  // namespace
