// chrony through gpsd on the bridge: gps-forward --listen on the simulated
// device, the real gpsd on it, and the real chronyd with the README's
// refclock line, reading gpsd's shared-memory time. chronyd never touches the
// clock (-x) and keeps its configuration, pid file, socket and logs in the
// test's folder; gpsd and chronyd run in an IPC namespace of their own, so
// that no chrony of the machine reads their shared memory. Every wait is
// bounded, and every process is ended by its ID.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "system_programs.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using Clock = std::chrono::steady_clock;

// The samples chrony takes from gpsd (one a second) before the test judges them.
constexpr std::size_t kSamples = 12;
// gpsd's start, the receiver's fix and chrony's first selection end within this.
constexpr auto kBound = std::chrono::seconds(60);

// The README's refclock line for chrony.
std::string ReadmeRefclockLine() {
  std::ifstream readme(QUORVEL_README);
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("refclock SHM 0 ")) return line;
  }
  return {};
}

// chronyd's refclock samples of source GPS, from its refclocks.log: the raw
// offset of each ("2026-12-24 17:51:55.000157 GPS 0 N 0 -2.6e-02 ...").
std::vector<double> RawOffsets(const fs::path& log) {
  std::vector<double> offsets;
  std::stringstream lines(testing_support::ReadText(log));
  for (std::string line; std::getline(lines, line);) {
    std::stringstream words(line);
    std::string date, time, refid, poll, leap, pulse, raw;
    if (!(words >> date >> time >> refid >> poll >> leap >> pulse >> raw) || refid != "GPS" || poll == "-") {
      continue;
    }
    try {
      offsets.push_back(std::stod(raw));
    } catch (const std::exception&) {
    }
  }
  return offsets;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

class ChronyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_gpsd = cli_test::FindSystemProgram("gpsd");
    m_chronyd = cli_test::FindSystemProgram("chronyd");
    if (m_gpsd.empty()) GTEST_SKIP() << "gpsd is not installed (setup.sh installs it: apt-get install gpsd)";
    if (m_chronyd.empty()) {
      GTEST_SKIP() << "chronyd is not installed; installing it replaces the machine's time service, so "
                      "setup.sh adds it only when asked: ./setup.sh --with-time-service (or with CI set)";
    }
    m_dir = fs::temp_directory_path() / ("quorvel-chrony-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "chrony");
    // chronyd refuses a socket folder that others can enter.
    fs::permissions(m_dir / "chrony", fs::perms::owner_all);
    std::string why;
    m_ipc = cli_test::PrivateIpc::Make(m_dir, why);
    if (!m_ipc) GTEST_SKIP() << why;
  }
  void TearDown() override {
    m_ipc.reset();
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }

  // chronyd's configuration: the README's refclock line, polled every second
  // here (the last poll option counts) so that chrony selects it within
  // seconds, and everything else in the test's folder; no NTP or command port.
  fs::path WriteChronyConfig(const std::string& refclock) {
    const fs::path folder = m_dir / "chrony";
    const fs::path config = m_dir / "chrony.conf";
    std::ofstream(config) << refclock << " poll 0\n"
                          << "pidfile " << (folder / "chronyd.pid").string() << "\n"
                          << "driftfile " << (folder / "drift").string() << "\n"
                          << "bindcmdaddress " << (folder / "chronyd.sock").string() << "\n"
                          << "port 0\ncmdport 0\n"
                          << "logdir " << folder.string() << "\n"
                          << "log refclocks\n";
    return config;
  }

  fs::path m_gpsd, m_chronyd;
  fs::path m_dir;
  std::unique_ptr<cli_test::PrivateIpc> m_ipc;
};

TEST_F(ChronyTest, TakesTheSimulatedReceiversTimeThroughGpsd) {
  const std::string refclock = ReadmeRefclockLine();
  ASSERT_FALSE(refclock.empty()) << "the README names no \"refclock SHM 0\" line";
  const auto deadline = Clock::now() + kBound;

  ChildProcess bridge(QUORVEL_CLI,
                      {"gps-forward", "--simulate", "--simulation-log", (m_dir / "sim.log").string(),
                       "--listen", "127.0.0.1:0"},
                      m_dir / "bridge.err", m_dir / "bridge.out");
  ASSERT_TRUE(bridge.Started());
  ASSERT_TRUE(testing_support::WaitForText(m_dir / "bridge.out", "\n", std::chrono::seconds(20)))
      << testing_support::ReadText(m_dir / "bridge.err");
  const std::string out = testing_support::ReadText(m_dir / "bridge.out");
  const std::string source = out.substr(0, out.find('\n'));
  ASSERT_TRUE(source.starts_with("tcp://127.0.0.1:")) << source;

  const int port = cli_test::FreeLoopbackPort();
  ASSERT_GT(port, 0);
  ChildProcess gpsd(m_ipc->Nsenter(),
                    m_ipc->Command(m_gpsd, {"-N", "-n", "-S", std::to_string(port), source}),
                    m_dir / "gpsd.err");
  ASSERT_TRUE(gpsd.Started());
  // chronyd as the test's user: its files are the test's.
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  ChildProcess chronyd(m_ipc->Nsenter(),
                       m_ipc->Command(m_chronyd, {"-d", "-x", "-u", user->pw_name, "-f",
                                                  WriteChronyConfig(refclock).string()}),
                       m_dir / "chronyd.err");
  ASSERT_TRUE(chronyd.Started());

  const fs::path refclocks = m_dir / "chrony" / "refclocks.log";
  while (
      Clock::now() < deadline &&
      (RawOffsets(refclocks).size() < kSamples ||
       testing_support::ReadText(m_dir / "chronyd.err").find("Selected source GPS") == std::string::npos)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const std::string gpsdNamespace = cli_test::IpcNamespace(gpsd.Pid());
  const std::string chronydNamespace = cli_test::IpcNamespace(chronyd.Pid());

  for (ChildProcess* process : {&chronyd, &gpsd, &bridge}) {
    kill(process->Pid(), SIGTERM);
    EXPECT_TRUE(process->Wait(std::chrono::seconds(10)).ended);
  }

  // gpsd and chronyd shared the namespace, not the test's.
  EXPECT_NE(m_ipc->Name(), cli_test::IpcNamespace(getpid()));
  EXPECT_EQ(gpsdNamespace, m_ipc->Name());
  EXPECT_EQ(chronydNamespace, m_ipc->Name());
  const std::string said = testing_support::ReadText(m_dir / "chronyd.err");
  EXPECT_NE(said.find("Selected source GPS"), std::string::npos) << said;
  const std::vector<double> offsets = RawOffsets(refclocks);
  ASSERT_GE(offsets.size(), kSamples)
      << said << testing_support::ReadText(refclocks) << testing_support::ReadText(m_dir / "gpsd.err");
  // The simulated receiver's time is the machine's, late by the path through
  // the device's reports and gpsd (some tens of milliseconds), and steady: an
  // offset to calibrate.
  const double median = Quantile(offsets, 0.5);
  EXPECT_LT(std::abs(median), 0.1) << testing_support::ReadText(refclocks);
  EXPECT_LT(Quantile(offsets, 0.75) - Quantile(offsets, 0.25), 0.01) << testing_support::ReadText(refclocks);
}

}  // namespace
