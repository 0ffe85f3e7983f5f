// The real gpsd on the bridge: the simulated device's receiver forwarded
// through a pseudo-terminal and through TCP, gpsd's JSON watch stream read
// back. gpsd is started here on a free loopback port (-N -n -S PORT), never
// as a system service, in an IPC namespace of its own where one can be made;
// every wait is bounded, and gpsd and the bridge are ended by their process IDs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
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

// The whole test, gpsd's start and the first TPV and SKY included, ends within this.
constexpr auto kBound = std::chrono::seconds(60);

// The simulated receiver: 51.4778000 N, 0.0015000 W, and the satellites of its 12 channels.
constexpr double kLatitude = 51.4778;
constexpr double kLongitude = -0.0015;
const std::set<int> kSatellites{2, 5, 7, 9, 13, 15, 18, 20, 24, 27, 29, 30};

// gpsd's watch stream: connects (gpsd may still be starting), asks for JSON
// and reads until a TPV with a position and a SKY with satellites and their
// DOPs came, or the deadline.
struct Watched {
  nlohmann::json tpv;
  nlohmann::json sky;
  std::string seen;  // the lines, for failure messages
};

Watched Watch(int port, Clock::time_point deadline) {
  Watched watched;
  int fd = -1;
  while (Clock::now() < deadline) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(fd);
    fd = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (fd < 0) return watched;
  const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
  if (send(fd, watch.data(), watch.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(watch.size())) {
    close(fd);
    return watched;
  }
  std::string pending;
  while (Clock::now() < deadline && (watched.tpv.is_null() || watched.sky.is_null())) {
    pollfd polled{fd, POLLIN, 0};
    if (poll(&polled, 1, 200) <= 0) continue;
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      watched.seen += line.substr(0, 300) + "\n";
      const auto json = nlohmann::json::parse(line, nullptr, false);
      if (!json.is_object()) continue;
      const std::string kind = json.value("class", "");
      if (kind == "TPV" && json.contains("lat") && json.contains("lon")) watched.tpv = json;
      if (kind == "SKY" && json.contains("satellites") && !json["satellites"].empty() &&
          json.contains("hdop"))
        watched.sky = json;
    }
  }
  close(fd);
  return watched;
}

// Seconds since 1970 of gpsd's "2026-01-01T00:00:00.000Z"; -1 when it is not one.
long long UtcSeconds(const std::string& text) {
  std::tm fields{};
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &fields);
  return end ? static_cast<long long>(timegm(&fields)) : -1;
}

// The reports the device received, as the log writes them: "00 0A 04 +62 zero bytes".
std::vector<std::string> SentToDevice(const fs::path& log) {
  std::vector<std::string> sent;
  std::stringstream lines(testing_support::ReadText(log));
  const std::string marker = "SendFeature ok ";
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(marker);
    if (at != std::string::npos) sent.push_back(line.substr(at + marker.size()));
  }
  return sent;
}

class GpsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_gpsd = cli_test::FindSystemProgram("gpsd");
    if (m_gpsd.empty()) GTEST_SKIP() << "gpsd is not installed (setup.sh installs it: apt-get install gpsd)";
    m_dir = fs::temp_directory_path() /
            ("quorvel-gpsd-" + std::to_string(getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }

  // Runs the bridge with `outlet`, gpsd on what it prints, reads gpsd's
  // view, and ends the bridge with `signal`.
  void ForwardAndWatch(const std::vector<std::string>& outlet, int signal) {
    const auto deadline = Clock::now() + kBound;
    std::vector<std::string> args{"gps-forward", "--simulate", "--simulation-log",
                                  (m_dir / "sim.log").string()};
    args.insert(args.end(), outlet.begin(), outlet.end());
    ChildProcess bridge(QUORVEL_CLI, args, m_dir / "bridge.err", m_dir / "bridge.out");
    ASSERT_TRUE(bridge.Started());
    ASSERT_TRUE(testing_support::WaitForText(m_dir / "bridge.out", "\n", std::chrono::seconds(20)))
        << testing_support::ReadText(m_dir / "bridge.err");
    const std::string out = testing_support::ReadText(m_dir / "bridge.out");
    m_source = out.substr(0, out.find('\n'));

    const int port = cli_test::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    const std::string gpsdSource = m_link.empty() ? m_source : m_link.string();
    // In an IPC namespace of its own where one can be made, so that its
    // shared-memory time reaches no chrony of the machine.
    const std::vector<std::string> gpsdArgs{"-N", "-n", "-S", std::to_string(port), gpsdSource};
    std::string why;
    const std::unique_ptr<cli_test::PrivateIpc> ipc = cli_test::PrivateIpc::Make(m_dir, why);
    ChildProcess gpsd(ipc ? ipc->Nsenter() : m_gpsd, ipc ? ipc->Command(m_gpsd, gpsdArgs) : gpsdArgs,
                      m_dir / "gpsd.err");
    ASSERT_TRUE(gpsd.Started());
    const Watched watched = Watch(port, deadline);

    kill(gpsd.Pid(), SIGTERM);
    const ChildProcess::End gpsdEnd = gpsd.Wait(std::chrono::seconds(10));
    EXPECT_TRUE(gpsdEnd.ended);
    kill(bridge.Pid(), signal);
    const ChildProcess::End bridgeEnd = bridge.Wait(std::chrono::seconds(10));
    EXPECT_TRUE(bridgeEnd.ended);
    EXPECT_TRUE(bridgeEnd.bySignal);
    EXPECT_EQ(bridgeEnd.status, signal);

    ASSERT_FALSE(watched.tpv.is_null()) << "no TPV with a position; gpsd said:\n"
                                        << watched.seen << testing_support::ReadText(m_dir / "gpsd.err");
    EXPECT_EQ(watched.tpv.value("device", ""), gpsdSource);
    EXPECT_EQ(watched.tpv.value("mode", 0), 3);
    EXPECT_NEAR(watched.tpv.value("lat", 0.0), kLatitude, 1e-6);
    EXPECT_NEAR(watched.tpv.value("lon", 0.0), kLongitude, 1e-6);
    ASSERT_FALSE(watched.sky.is_null()) << "no SKY with satellites; gpsd said:\n" << watched.seen;
    std::set<int> satellites;
    for (const auto& satellite : watched.sky["satellites"]) satellites.insert(satellite.value("PRN", 0));
    EXPECT_EQ(satellites, kSatellites);
    // The satellite view is dated as the fix is (gpsd takes the GPS week from
    // NAV-TIMEGPS), and its geometry is a good fix's.
    const long long tpvTime = UtcSeconds(watched.tpv.value("time", ""));
    const long long skyTime = UtcSeconds(watched.sky.value("time", ""));
    ASSERT_GT(tpvTime, 0) << watched.tpv.dump();
    EXPECT_LT(std::llabs(skyTime - tpvTime), 60)
        << watched.sky.value("time", "") << " against " << watched.tpv.value("time", "");
    EXPECT_GT(watched.sky.value("hdop", 99.0), 0.5);
    EXPECT_LT(watched.sky.value("hdop", 99.0), 2.0);

    // What gpsd wrote to its receiver never reached the device: the device got
    // the readback's block selection, the three message rates on and, at the
    // end, off, NAV-TIMEGPS on and, before them, off, and maybe the clock drift.
    for (const std::string& report : SentToDevice(m_dir / "sim.log")) {
      SCOPED_TRACE(report);
      const bool known = report == "00 0A 04 +62 zero bytes" || report.starts_with("00 0B ") ||
                         report == "00 08 06 01 08 00 01 30 14 +56 zero bytes" ||
                         report == "00 08 06 01 08 00 01 22 14 +56 zero bytes" ||
                         report == "00 08 06 01 08 00 01 07 0A +56 zero bytes" ||
                         report == "00 08 06 01 08 00 01 30 +57 zero bytes" ||
                         report == "00 08 06 01 08 00 01 22 +57 zero bytes" ||
                         report == "00 08 06 01 08 00 01 07 +57 zero bytes" ||
                         report == "00 08 06 01 08 00 01 20 0A +56 zero bytes" ||
                         report == "00 08 06 01 08 00 01 20 +57 zero bytes";
      EXPECT_TRUE(known);
    }
    const std::vector<std::string> sent = SentToDevice(m_dir / "sim.log");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "00 08 06 01 08 00 01 20 0A +56 zero bytes"), sent.end());
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
              (std::vector<std::string>{
                  "00 08 06 01 08 00 01 20 +57 zero bytes", "00 08 06 01 08 00 01 30 +57 zero bytes",
                  "00 08 06 01 08 00 01 22 +57 zero bytes", "00 08 06 01 08 00 01 07 +57 zero bytes"}));
  }

  fs::path m_gpsd;
  fs::path m_dir;
  fs::path m_link;
  std::string m_source;
};

TEST_F(GpsdTest, ThroughThePseudoTerminalEndedBySigint) {
  if (!fs::exists("/dev/pts/ptmx")) GTEST_SKIP() << "no pseudo-terminals here (/dev/pts is not mounted)";
  m_link = m_dir / "gps0";
  ForwardAndWatch({"--pty", "--link", m_link.string()}, SIGINT);
  EXPECT_TRUE(m_source.starts_with("/dev/pts/")) << m_source;
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(m_link)));  // removed at the end
}

TEST_F(GpsdTest, ThroughTcpEndedBySigterm) {
  ForwardAndWatch({"--listen", "127.0.0.1:0"}, SIGTERM);
  EXPECT_TRUE(m_source.starts_with("tcp://127.0.0.1:")) << m_source;
}

}  // namespace
