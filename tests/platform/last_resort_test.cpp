// The last-resort handling of exceptions that would leave main.
#include "platform/last_resort.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

TEST(RunMain, PassesTheStatusThrough) {
  std::ostringstream err;
  // 2 differs from the 0 of success and from the 1 given for an exception, so only a status really
  // passed through matches.
  EXPECT_EQ(platform::RunMain(
                "prog", [] { return 2; }, err),
            2);
  EXPECT_EQ(err.str(), "");
}

TEST(RunMain, AnEscapingExceptionIsPrintedAndGivesOne) {
  struct Case {
    std::function<int()> body;
    const char* printed;
  };
  // Each lambda names its return type because a body that only throws would be deduced as void,
  // which std::function<int()> does not accept. The int is no std::exception and has no what(),
  // hence the fixed text.
  const Case cases[] = {
      {[]() -> int { throw std::runtime_error("disk on fire"); }, "prog: disk on fire\n"},
      {[]() -> int { throw std::bad_alloc(); }, "prog: std::bad_alloc\n"},
      {[]() -> int { throw 42; }, "prog: unknown error\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(platform::RunMain("prog", c.body, err), 1);
    EXPECT_EQ(err.str(), c.printed);
  }
}

TEST(RunMain, DestructorsRunBeforeTheMessage) {
  std::ostringstream err;
  struct Unload {
    std::ostringstream& out;
    ~Unload() { out << "unloaded\n"; }
  };
  platform::RunMain(
      "prog",
      [&]() -> int {
        // It writes to the same stream as RunMain, so the order of the two lines shows that the
        // stack was unwound before the message was printed.
        Unload unload{err};
        throw std::runtime_error("late");
      },
      err);
  EXPECT_EQ(err.str(), "unloaded\nprog: late\n");
}

// EXPECT_EXIT runs the block in a child process, so the handler is not left installed for later
// tests. The pattern is matched against the child's stderr.
TEST(TerminateHandler, PrintsTheExceptionAndExitsWithOne) {
  EXPECT_EXIT(
      {
        platform::InstallTerminateHandler("prog");
        // An exception that leaves a thread's function calls std::terminate.
        std::thread([] { throw std::runtime_error("escaped"); }).join();
      },
      ::testing::ExitedWithCode(1), "^prog: escaped\n$");
}

// A direct call of std::terminate has no current exception to describe, so a fixed word is printed
// instead.
TEST(TerminateHandler, WithoutAnExceptionSaysTerminated) {
  EXPECT_EXIT(
      {
        platform::InstallTerminateHandler("prog");
        std::terminate();
      },
      ::testing::ExitedWithCode(1), "^prog: terminated\n$");
}

}  // namespace
