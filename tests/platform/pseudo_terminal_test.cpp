// gps-forward's POSIX end: the raw pseudo-terminal, as a platform::Connection.
#include "platform/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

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
