// The clock set through the system call: a time the clock cannot hold is
// refused before any call, and a refusal of the system is a failure with its
// reason, never "set".
#include "platform/system_time.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

// Under Wine, setting the clock more than half a second away fails for want
// of the privilege, and setting it to the time it has succeeds without
// moving it. On a Windows machine with an administrator's rights the calls
// would move the clock, so they run only under Wine.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(SystemTime, RefusesATimeTheClockCannotHold) {
  for (const std::int64_t microseconds : {std::int64_t{-1}, INT64_MAX}) {
    const platform::SystemTimeOutcome outcome = platform::SetSystemTimeUtc(microseconds);
    EXPECT_FALSE(outcome.set) << microseconds;
    EXPECT_EQ(outcome.reason, "the time is outside what the system clock can hold") << microseconds;
  }
}

// The child's run (a death test, so that the token it changes is its own):
// with the privilege removed from the token, the refusal comes from the
// check before the call. Its exit status says which step failed.
[[noreturn]] void SetWithoutThePrivilege() {
  HANDLE token = nullptr;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_REMOVED;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) == 0 ||
      LookupPrivilegeValueW(nullptr, L"SeSystemtimePrivilege", &privileges.Privileges[0].Luid) == 0 ||
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) == 0) {
    std::_Exit(10);
  }
  const platform::SystemTimeOutcome outcome = platform::SetSystemTimeUtc(NowMicroseconds());
  if (outcome.set) std::_Exit(11);
  if (outcome.reason !=
      "you have no permission to change the system time (run the program as an administrator)") {
    std::_Exit(12);
  }
  std::_Exit(0);
}

TEST(SystemTime, WithoutThePrivilegeNothingIsCalled) {
  EXPECT_EXIT(SetWithoutThePrivilege(), ::testing::ExitedWithCode(0), "");
}

TEST(SystemTime, ARefusalIsAFailureWithItsReason) {
  if (!UnderWine()) GTEST_SKIP() << "would move this machine's clock by an hour";
  const platform::SystemTimeOutcome outcome = platform::SetSystemTimeUtc(NowMicroseconds() + 3'600'000'000);
  EXPECT_FALSE(outcome.set);
  EXPECT_EQ(outcome.reason, "you have no permission to change the system time");
}

TEST(SystemTime, TheClocksOwnTimeIsSet) {
  if (!UnderWine()) GTEST_SKIP() << "would set this machine's clock";
  const platform::SystemTimeOutcome outcome = platform::SetSystemTimeUtc(NowMicroseconds());
  EXPECT_TRUE(outcome.set) << outcome.reason;
}

}  // namespace
