// The POSIX ends of gps-forward: a loopback TCP listener and its clients, and
// the raw pseudo-terminal, each as a platform::Connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/pseudo_terminal.h"
#include "platform/tcp_listener.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Peer = platform::Connection::Peer;

// Bytes that a terminal in its usual mode would change: CR, LF, ^C, ^D, DEL.
const Bytes kTouchy{0xB5, 0x62, 0x0D, 0x0A, 0x03, 0x04, 0x7F, 0x11, 0x13};

// Reads `count` bytes from `fd`, each wait bounded.
Bytes ReadSome(int fd, std::size_t count) {
  Bytes got;
  while (got.size() < count) {
    pollfd polled{fd, POLLIN, 0};
    if (poll(&polled, 1, 5000) <= 0) break;
    std::uint8_t chunk[64];
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

int ConnectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Accepts the client that has connected (the accept itself never waits).
std::unique_ptr<platform::Connection> AcceptOne(platform::TcpListener& listener) {
  pollfd polled{listener.Fd(), POLLIN, 0};
  if (poll(&polled, 1, 5000) <= 0) return nullptr;
  return listener.Accept();
}

TEST(TcpListener, ServesAClientTheBytesAndThrowsAwayWhatItWrites) {
  std::string error;
  const auto listener = platform::TcpListener::Listen("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  ASSERT_TRUE(listener->Address().starts_with("127.0.0.1:")) << listener->Address();
  EXPECT_EQ(listener->Accept(), nullptr);  // nobody waiting: no wait either
  const auto port = static_cast<std::uint16_t>(std::stoi(listener->Address().substr(10)));
  const int client = ConnectTo(port);
  ASSERT_GE(client, 0);
  const auto connection = AcceptOne(*listener);
  ASSERT_TRUE(connection);
  EXPECT_TRUE(connection->Name().starts_with("127.0.0.1:"));

  EXPECT_EQ(connection->Write(kTouchy), kTouchy.size());
  EXPECT_EQ(ReadSome(client, kTouchy.size()), kTouchy);
  ASSERT_EQ(write(client, "\xB5\x62\x06\x00", 4), 4);
  EXPECT_EQ(connection->DiscardInput(), Peer::Present);
  close(client);
  pollfd polled{connection->WaitFd(), POLLIN, 0};
  ASSERT_EQ(poll(&polled, 1, 5000), 1);
  EXPECT_EQ(connection->DiscardInput(), Peer::Gone);
}

TEST(TcpListener, BindsTheAddressGivenOnly) {
  std::string error;
  const auto v6 = platform::TcpListener::Listen("::1", 0, error);
  if (!v6) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  EXPECT_TRUE(v6->Address().starts_with("[::1]:")) << v6->Address();
  // The IPv4 loopback on the same port is not served.
  const auto port = static_cast<std::uint16_t>(std::stoi(v6->Address().substr(6)));
  const int client = ConnectTo(port);
  EXPECT_LT(client, 0);
  if (client >= 0) close(client);
}

TEST(PseudoTerminal, PassesBytesUnchangedToWhoeverHasItOpen) {
  if (!std::filesystem::exists("/dev/pts/ptmx"))
    GTEST_SKIP() << "no pseudo-terminals here (/dev/pts is not mounted)";
  std::string error;
  const auto pty = platform::PseudoTerminal::Open(error);
  ASSERT_TRUE(pty) << error;
  EXPECT_TRUE(pty->Name().starts_with("/dev/pts/")) << pty->Name();
  EXPECT_EQ(pty->WaitFd(), -1);
  EXPECT_EQ(pty->DiscardInput(), Peer::Absent);

  const int slave = open(pty->Name().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  EXPECT_EQ(pty->DiscardInput(), Peer::Present);
  EXPECT_EQ(pty->Write(kTouchy), kTouchy.size());
  EXPECT_EQ(ReadSome(slave, kTouchy.size()), kTouchy);
  termios mode{};
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), 0u);  // raw: no echo, no lines, no signals
  // What the other side writes is thrown away.
  ASSERT_EQ(write(slave, "\xB5\x62\x06\x00", 4), 4);
  EXPECT_EQ(pty->DiscardInput(), Peer::Present);
  close(slave);
  EXPECT_EQ(pty->DiscardInput(), Peer::Absent);
}

}  // namespace
