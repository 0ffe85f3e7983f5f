// gps-forward under hostile clients, as a child process: clients that write
// without end do not hold up the device's reads, and running out of file
// descriptors neither spins the loop nor goes unsaid.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ReadText;
using namespace std::chrono_literals;

class GpsForwardLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          (std::string("quorvel_forward_load_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts gps-forward on a port of its own (through `sh -c PREFIX` when one
  // is given) and returns the port from its first line.
  std::unique_ptr<ChildProcess> Start(const std::string& prefix, int& port) {
    const std::vector<std::string> forward{
        QUORVEL_CLI, "gps-forward", "--simulate", "--simulation-log", (dir / "log.txt").string(),
        "--listen",  "127.0.0.1:0"};
    std::vector<std::string> arguments{"-c", prefix + "exec \"$@\"", "sh"};
    arguments.insert(arguments.end(), forward.begin(), forward.end());
    auto child = std::make_unique<ChildProcess>("/bin/sh", arguments, dir / "err.txt", dir / "out.txt");
    EXPECT_TRUE(testing_support::WaitForText(dir / "out.txt", "\n", 30s)) << ReadText(dir / "err.txt");
    const std::string line = ReadText(dir / "out.txt");
    port = std::stoi(line.substr(line.rfind(':') + 1));
    return child;
  }

  fs::path dir;
};

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// The device times (ms) of the log's input reads: "  12.345 ms sim:0 ReadInput ok ...".
std::vector<double> ReadTimes(const std::string& log) {
  std::vector<double> times;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" ReadInput ok") != std::string::npos) times.push_back(std::stod(line));
  }
  return times;
}

// Two clients send 1 MB chunks as fast as they can; the device is still read
// every round (no gap near the 640 ms its queue of 64 reports holds), and the
// reading client gets the stream.
TEST_F(GpsForwardLoad, WritingClientsDoNotHoldUpTheDeviceReads) {
  int port = 0;
  auto forward = Start("", port);
  ASSERT_GT(port, 0);
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> received{0};
  const int reader = Connect(port);
  std::thread reading([&] {
    char buffer[4096];
    while (!stop) {
      const ssize_t got = ::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0)
        received += static_cast<std::size_t>(got);
      else
        std::this_thread::sleep_for(5ms);
    }
  });
  std::vector<std::thread> writers;
  for (int i = 0; i < 2; ++i) {
    writers.emplace_back([&] {
      const int fd = Connect(port);
      const std::string chunk(1 << 20, 'x');
      while (!stop) ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      ::close(fd);
    });
  }
  std::this_thread::sleep_for(4s);
  const std::size_t before = ReadTimes(ReadText(dir / "log.txt")).size();
  stop = true;
  for (auto& writer : writers) writer.join();
  reading.join();
  ::close(reader);
  ASSERT_EQ(::kill(forward->Pid(), SIGTERM), 0);
  EXPECT_TRUE(forward->Wait(30s).ended);

  const std::vector<double> times = ReadTimes(ReadText(dir / "log.txt"));
  ASSERT_GE(before, 200u) << "input reads in 4 s";
  double longest = 0;
  for (std::size_t i = 1; i < times.size(); ++i) longest = std::max(longest, times[i] - times[i - 1]);
  EXPECT_LT(longest, 300.0) << "the longest time between two input reads, ms";
  EXPECT_GT(received.load(), 0u);
}

std::uint64_t CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  std::uint64_t utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return utime + stime;
}

// With few descriptors, clients beyond them wait in the listener's queue: the
// program says so once and does not spin on the listener meanwhile.
TEST_F(GpsForwardLoad, OutOfDescriptorsIsSaidOnceAndDoesNotSpin) {
  int port = 0;
  auto forward = Start("ulimit -n 24; ", port);
  ASSERT_GT(port, 0);
  std::vector<int> clients;
  // More than it has descriptors for, fewer than its listener queues (16), so that no connect waits.
  for (int i = 0; i < 24; ++i) clients.push_back(Connect(port));
  ASSERT_TRUE(testing_support::WaitForText(dir / "err.txt", "out of file descriptors", 10s))
      << ReadText(dir / "err.txt");
  const std::uint64_t start = CpuTicks(forward->Pid());
  std::this_thread::sleep_for(2s);
  const std::uint64_t used = CpuTicks(forward->Pid()) - start;
  const long ticks = ::sysconf(_SC_CLK_TCK);
  EXPECT_LT(used, static_cast<std::uint64_t>(ticks) / 2) << "CPU ticks in 2 s, " << ticks << " a second";
  const std::string err = ReadText(dir / "err.txt");
  EXPECT_EQ(err.find("out of file descriptors"), err.rfind("out of file descriptors")) << err;
  for (const int fd : clients) ::close(fd);
  ASSERT_EQ(::kill(forward->Pid(), SIGTERM), 0);
  EXPECT_TRUE(forward->Wait(30s).ended);
}

}  // namespace
