// The readers of the bridge: each gets every frame in order, a slow one is
// dropped (TCP) or skips frames (the pseudo-terminal), and none holds up the
// others.
#include "cli/fan_out.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Peer = platform::Connection::Peer;

// What a fake reader takes and has received; the test keeps it after the
// reader has gone into the FanOut.
struct ReaderState {
  // Bytes in the order the reader took them, with no mark where one write ended and the next
  // began, so the tests compare whole streams.
  Bytes received;
  // Counts down as bytes are taken and never refills by itself. A test raises it again to let a
  // stalled reader go on.
  std::size_t budget = std::numeric_limits<std::size_t>::max();  // bytes it takes before it stalls
  // The answer of the next DiscardInput, which is how a test lets a peer leave or return.
  Peer peer = Peer::Present;
  bool writeFails = false;
  int discards = 0;
};

// A connection without a socket: ReaderState decides how much each write takes, whether it fails
// and whether the peer is there.
class FakeReader final : public platform::Connection {
 public:
  // The descriptor is just a number handed back by WaitFd and nothing is opened under it. The
  // tests pass -1 for a reader that has nothing to wait on.
  FakeReader(std::string name, std::shared_ptr<ReaderState> state, int fd = 7)
      : m_name(std::move(name)), m_state(std::move(state)), m_fd(fd) {}
  std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    // A failed write is nullopt, unlike the 0 of a reader that is merely stalled: the first ends
    // the reader, the second leaves its bytes queued.
    if (m_state->writeFails) return std::nullopt;
    // Takes a part of the bytes when the budget is short: with a budget of 5, a frame of 8 gives 5
    // and the next write gives 0.
    const std::size_t taken = std::min(bytes.size(), m_state->budget);
    m_state->budget -= taken;
    m_state->received.insert(m_state->received.end(), bytes.begin(), bytes.begin() + taken);
    return taken;
  }
  Peer DiscardInput() override {
    ++m_state->discards;
    return m_state->peer;
  }
  int WaitFd() const override { return m_fd; }
  const std::string& Name() const override { return m_name; }

 private:
  std::string m_name;
  std::shared_ptr<ReaderState> m_state;
  int m_fd;
};

std::shared_ptr<ReaderState> AddReader(FanOut& fanOut, const std::string& name, int fd = 7) {
  auto state = std::make_shared<ReaderState>();
  fanOut.Add(std::make_unique<FakeReader>(name, state, fd));
  return state;
}

// kA has 8 bytes and kB has 10, and the queue limits below are chosen around these sizes: 16 holds
// either frame but not both, 64 holds both.
const Bytes kA{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
const Bytes kB{0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38};

TEST(FanOut, EveryReaderGetsEveryFrameInOrder) {
  FanOut fanOut(64, FanOut::Overflow::DropReader);
  const auto one = AddReader(fanOut, "one");
  const auto two = AddReader(fanOut, "two");
  EXPECT_TRUE(fanOut.Send(kA).empty());
  EXPECT_TRUE(fanOut.Send(kB).empty());
  const Bytes both{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34, 0xB5,
                   0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38};
  EXPECT_EQ(one->received, both);
  EXPECT_EQ(two->received, both);
}

TEST(FanOut, ASlowClientIsDroppedAndTheOthersGoOn) {
  FanOut fanOut(16, FanOut::Overflow::DropReader);
  const auto slow = AddReader(fanOut, "127.0.0.1:50000");
  const auto quick = AddReader(fanOut, "127.0.0.1:50001");
  // Stalls the reader without failing it, so what removes it is the full queue and not a write
  // error.
  slow->budget = 0;
  EXPECT_TRUE(fanOut.Send(kA).empty());  // 8 bytes queued for the slow one
  const auto changes = fanOut.Send(kB);  // 18 would pass 16
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FanOut::Change::Kind::Dropped);
  EXPECT_EQ(changes[0].reader, "127.0.0.1:50000");
  EXPECT_EQ(fanOut.Readers(), 1u);
  EXPECT_EQ(quick->received.size(), 18u);
  EXPECT_TRUE(slow->received.empty());
}

TEST(FanOut, WhatAReaderDidNotTakeGoesOutLaterInOrder) {
  FanOut fanOut(64, FanOut::Overflow::DropReader);
  // Descriptor 9 differs from the default 7, so the check below shows that WaitFds hands on the
  // reader's own.
  const auto reader = AddReader(fanOut, "r", 9);
  // Takes 5 of the 8 bytes of kA. The other 3 stay queued and the 10 of kB go behind them, 13 in
  // all, well below 64.
  reader->budget = 5;
  fanOut.Send(kA);
  fanOut.Send(kB);
  EXPECT_EQ(reader->received, (Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00}));
  // Bytes queued: the wait watches for the reader to take more.
  EXPECT_EQ(fanOut.WaitFds().size(), 1u);
  EXPECT_EQ(fanOut.WaitFds()[0].fd, 9);
  EXPECT_TRUE(fanOut.WaitFds()[0].writable);
  reader->budget = 100;
  EXPECT_TRUE(fanOut.Service().empty());
  EXPECT_EQ(reader->received, (Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34, 0xB5, 0x62, 0x05, 0x01,
                                     0x02, 0x00, 0x06, 0x01, 0x0F, 0x38}));
  // With the queue empty the reader is still watched, but no longer for room to write, which would
  // wake the wait at once each time.
  EXPECT_FALSE(fanOut.WaitFds()[0].writable);
}

// A departure shows in two ways: Service learns it from DiscardInput, Send from a failed write.
// Both report Left, not Dropped, and the other readers stay.
TEST(FanOut, ReadersThatWentAwayAreRemoved) {
  FanOut fanOut(64, FanOut::Overflow::DropReader);
  const auto closed = AddReader(fanOut, "closed");
  const auto failing = AddReader(fanOut, "failing");
  const auto staying = AddReader(fanOut, "staying");
  closed->peer = Peer::Gone;
  const auto left = fanOut.Service();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, FanOut::Change::Kind::Left);
  EXPECT_EQ(left[0].reader, "closed");
  failing->writeFails = true;
  const auto failed = fanOut.Send(kA);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].kind, FanOut::Change::Kind::Left);
  EXPECT_EQ(failed[0].reader, "failing");
  EXPECT_EQ(fanOut.Readers(), 1u);
  EXPECT_EQ(staying->received, kA);
}

TEST(FanOut, ThePseudoTerminalSkipsFramesItCannotTakeAndIsNeverDropped) {
  FanOut fanOut(16, FanOut::Overflow::DropBytes);
  const auto pty = AddReader(fanOut, "/dev/pts/9", -1);
  pty->budget = 0;
  EXPECT_TRUE(fanOut.Send(kA).empty());  // queued
  // The queue has room for 8 more bytes, but a part of kB would break the frame boundaries for the
  // reader.
  EXPECT_TRUE(fanOut.Send(kB).empty());  // would pass 16: skipped, whole
  pty->budget = 100;
  fanOut.Service();
  EXPECT_EQ(pty->received, kA);
  fanOut.Send(kB);
  EXPECT_EQ(pty->received, (Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34, 0xB5, 0x62, 0x05, 0x01,
                                  0x02, 0x00, 0x06, 0x01, 0x0F, 0x38}));
  EXPECT_EQ(fanOut.Readers(), 1u);
  // The reader still counts in Readers, but its descriptor of -1 keeps it out of the wait.
  EXPECT_TRUE(fanOut.WaitFds().empty());  // nothing to wait on
}

TEST(FanOut, NobodyOnThePseudoTerminalMeansNoOldFramesForWhoeverComesLater) {
  FanOut fanOut(64, FanOut::Overflow::DropBytes);
  const auto pty = AddReader(fanOut, "/dev/pts/9", -1);
  pty->peer = Peer::Absent;
  fanOut.Service();
  fanOut.Send(kA);
  // Set only now, so that kA met a reader with an unlimited budget: its absence from the received
  // bytes means that it was discarded and not just stalled.
  pty->budget = 0;
  pty->peer = Peer::Present;
  fanOut.Service();
  fanOut.Send(kB);  // queued: the reader takes nothing yet
  pty->peer = Peer::Absent;
  fanOut.Service();  // it went away: the queue is old now
  pty->budget = 100;
  pty->peer = Peer::Present;
  fanOut.Service();
  EXPECT_TRUE(pty->received.empty());
  fanOut.Send(kA);
  EXPECT_EQ(pty->received, kA);
}

}  // namespace
}  // namespace cli
