// gps-forward's TCP end on every system: a loopback listener and its clients,
// each a platform::Connection, and the wait on them; the client through the
// platform's own socket calls.
#include "platform/tcp_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/fd_wait.h"
#include "platform/socket_api.h"

namespace {

namespace sockets = platform::sockets;
using Bytes = std::vector<std::uint8_t>;
using Peer = platform::Connection::Peer;
using namespace std::chrono_literals;

// Bytes that a terminal or a text stream would change: CR, LF, ^C, ^D, ^Z, DEL.
const Bytes kTouchy{0xB5, 0x62, 0x0D, 0x0A, 0x03, 0x04, 0x1A, 0x7F, 0x11, 0x13};

// Waits, at most 5 s, until `fd` is readable.
void WaitReadable(int fd) {
  const platform::WaitFd fds[] = {{fd, false}};
  platform::WaitForAny(fds, 5000ms);
}

// Reads `count` bytes from `fd`, each wait bounded.
Bytes ReadSome(int fd, std::size_t count) {
  Bytes got;
  while (got.size() < count) {
    WaitReadable(fd);
    std::uint8_t chunk[64];
    const long long n = sockets::Receive(fd, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

// A loopback client (blocking while it connects); -1 when refused.
int ConnectTo(std::uint16_t port) {
  const int fd = sockets::Open(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    sockets::Close(fd);
    return -1;
  }
  return fd;
}

std::uint16_t PortOf(const std::string& address) {
  return static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

TEST(TcpListener, ServesAClientTheBytesAndThrowsAwayWhatItWrites) {
  std::string error;
  const auto listener = platform::TcpListener::Listen("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  ASSERT_TRUE(listener->Address().starts_with("127.0.0.1:")) << listener->Address();
  EXPECT_EQ(listener->Accept(), nullptr);  // nobody waiting: no wait either
  const int client = ConnectTo(PortOf(listener->Address()));
  ASSERT_GE(client, 0);
  WaitReadable(listener->Fd());  // the accept itself never waits
  const auto connection = listener->Accept();
  ASSERT_TRUE(connection);
  EXPECT_TRUE(connection->Name().starts_with("127.0.0.1:"));

  EXPECT_EQ(connection->Write(kTouchy), kTouchy.size());
  EXPECT_EQ(ReadSome(client, kTouchy.size()), kTouchy);
  ASSERT_EQ(sockets::Send(client, "\xB5\x62\x06\x00", 4), 4);
  WaitReadable(connection->WaitFd());
  EXPECT_EQ(connection->DiscardInput(), Peer::Present);
  sockets::Close(client);
  WaitReadable(connection->WaitFd());
  EXPECT_EQ(connection->DiscardInput(), Peer::Gone);
}

TEST(TcpListener, BindsTheAddressGivenOnly) {
  std::string error;
  const auto v6 = platform::TcpListener::Listen("::1", 0, error);
  if (!v6) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  EXPECT_TRUE(v6->Address().starts_with("[::1]:")) << v6->Address();
  // The IPv4 loopback on the same port is not served.
  const int client = ConnectTo(PortOf(v6->Address()));
  EXPECT_LT(client, 0);
  if (client >= 0) sockets::Close(client);
}

TEST(TcpListener, APortThatAnotherSocketListensOnIsRefused) {
  std::string error;
  const auto first = platform::TcpListener::Listen("127.0.0.1", 0, error);
  ASSERT_TRUE(first) << error;
  const std::string port = std::to_string(PortOf(first->Address()));
  EXPECT_EQ(platform::TcpListener::Listen("127.0.0.1", PortOf(first->Address()), error), nullptr);
  EXPECT_TRUE(error.starts_with("cannot listen on 127.0.0.1 port " + port + ": ")) << error;
}

TEST(TcpListener, AWaitWithNothingToWaitOnLastsItsTime) {
  const auto start = std::chrono::steady_clock::now();
  platform::WaitForAny({}, 50ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

}  // namespace
