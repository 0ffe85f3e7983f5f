// The self-pipe of SIGTERM, SIGINT and SIGHUP.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace {

namespace signals = platform::termination_signals;

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

// Each case runs in a child of its own (a death test), so that the handlers
// and the first signal caught start fresh.
class Caught : public ::testing::TestWithParam<int> {};

TEST_P(Caught, IsRecordedAndMakesThePipeReadable) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        if (!signals::Install() || signals::ReadFd() < 0) std::_Exit(10);
        if (signals::Caught() != 0 || Readable(signals::ReadFd())) std::_Exit(11);
        raise(signal);
        if (!Readable(signals::ReadFd())) std::_Exit(12);
        if (signals::Caught() != signal) std::_Exit(13);
        if (Readable(signals::ReadFd())) std::_Exit(14);  // drained
        raise(SIGTERM);                                   // the first one stays the one caught
        if (signals::Caught() != signal) std::_Exit(15);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, Caught, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(TerminationSignals, EndBySignalEndsTheProcessWithThatSignal) {
  EXPECT_EXIT(
      {
        signals::Install();
        signals::EndBySignal(SIGHUP);
      },
      ::testing::KilledBySignal(SIGHUP), "");
  EXPECT_EXIT(
      {
        signals::Install();
        raise(SIGTERM);  // caught, as the program's loop would see it
        signals::EndBySignal(signals::Caught());
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // as nohup leaves it
        signals::Install();
        raise(SIGHUP);
        std::_Exit(signals::Caught() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
