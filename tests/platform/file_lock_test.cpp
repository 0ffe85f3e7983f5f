// The lock that runs on one file take in turns.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using FileLock = testing_support::ScratchDir;

TEST_F(FileLock, ASecondHolderWaitsItsBoundThenIsRefused) {
  platform::ManualClock clock;
  std::string error;
  // Kept in a named variable so that the lock is still held when the second attempt runs.
  const auto first = platform::FileLock::Take(dir / "state.json.lock", 1s, clock, error);
  ASSERT_TRUE(first) << error;
  const auto second = platform::FileLock::Take(dir / "state.json.lock", 1s, clock, error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, "is in use by another run (waited 1 s)");
  EXPECT_GE(clock.Now(), 1s);
  // The waiting is measured on the manual clock, with 50 ms allowed past the bound.
  EXPECT_LT(clock.Now(), 1s + 50ms);
}

TEST_F(FileLock, IsFreeAgainOnceItsHolderIsGone) {
  platform::ManualClock clock;
  std::string error;
  // The returned lock is a temporary that dies within this statement, so the next attempt, allowed
  // no wait, must find the lock free.
  ASSERT_TRUE(platform::FileLock::Take(dir / "state.json.lock", 0ms, clock, error)) << error;
  const auto again = platform::FileLock::Take(dir / "state.json.lock", 0ms, clock, error);
  EXPECT_TRUE(again) << error;
  // Releasing the lock leaves its file in the folder.
  EXPECT_EQ(Names(), std::vector<std::string>{"state.json.lock"});
}

// Another process holds it: the waiter gets it as soon as that one ends.
TEST_F(FileLock, AWaiterTakesItWhenAnotherProcessLetsGo) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit with `held` still alive: no destructor or test teardown runs,
  // and the process's end frees the lock.
  if (child == 0) {
    platform::SteadyClock clock;
    std::string error;
    const auto held = platform::FileLock::Take(dir / "state.json.lock", 0ms, clock, error);
    (void)!::write(ready[1], held ? "y" : "n", 1);
    clock.Sleep(300ms);
    ::_exit(0);
  }
  char answer = 0;
  // Blocks until the child has reported; otherwise the parent could take the lock first.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  platform::SteadyClock clock;
  std::string error;
  const auto start = clock.Now();
  EXPECT_FALSE(platform::FileLock::Take(dir / "state.json.lock", 0ms, clock, error));
  EXPECT_TRUE(platform::FileLock::Take(dir / "state.json.lock", 10s, clock, error)) << error;
  // Less than the child's 300 ms, since part of that sleep may pass before `start` is read.
  EXPECT_GE(clock.Now() - start, 200ms);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(FileLock, AFolderThatDoesNotExistIsAFailure) {
  platform::ManualClock clock;
  std::string error;
  EXPECT_FALSE(platform::FileLock::Take(dir / "none" / "state.json.lock", 1s, clock, error));
  EXPECT_EQ(error, "cannot be made (No such file or directory)");
}

}  // namespace
