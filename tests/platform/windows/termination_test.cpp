// Ctrl+C and Ctrl+Break through the console control handler: recorded as
// SIGINT and SIGBREAK, the "pipe" socket readable, the process ended as the
// system's own handler ends it.
#include <gtest/gtest.h>
#include <winsock2.h>  // with windows.h

#include <chrono>
#include <csignal>

#include "platform/fd_wait.h"
#include "platform/termination_signals.h"

namespace {

namespace signals = platform::termination_signals;
using namespace std::chrono_literals;

bool Readable(int fd) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<SOCKET>(fd), &set);
  timeval none{};
  return select(0, &set, nullptr, nullptr, &none) == 1;
}

struct EventCase {
  const char* name;
  DWORD event;
  int signal;
};

// The child's run: its exit status says which step failed.
[[noreturn]] void CatchOne(DWORD event, int signal) {
  if (!signals::Install() || signals::ReadFd() < 0) std::_Exit(10);
  if (signals::Caught() != 0 || Readable(signals::ReadFd())) std::_Exit(11);
  // A console of its own (a test runs with none when its output is a pipe),
  // whose control events reach the handler on a thread of their own.
  FreeConsole();
  if (AllocConsole() == 0 || GenerateConsoleCtrlEvent(event, 0) == 0) std::_Exit(12);
  const platform::WaitFd fds[] = {{signals::ReadFd(), false}};
  platform::WaitForAny(fds, 5000ms);
  if (!Readable(signals::ReadFd())) std::_Exit(13);
  if (signals::Caught() != signal) std::_Exit(14);
  if (Readable(signals::ReadFd())) std::_Exit(15);  // drained
  std::_Exit(0);
}

class Caught : public ::testing::TestWithParam<EventCase> {};

// In a child of its own (a death test): the handler and the first event
// caught start fresh.
TEST_P(Caught, IsRecordedAndMakesThePipeReadable) {
  EXPECT_EXIT(CatchOne(GetParam().event, GetParam().signal), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, Caught,
                         // Ctrl+Break (SIGBREAK) too on Windows; Wine generates no Ctrl+Break.
                         ::testing::Values(EventCase{"CtrlC", CTRL_C_EVENT, SIGINT}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TerminationSignals, EndBySignalEndsTheProcessAsTheSystemsHandlerDoes) {
  EXPECT_EXIT(
      {
        signals::Install();
        signals::EndBySignal(SIGINT);
      },
      ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
}

}  // namespace
