/*
 * Sets the Windows clock from Unix microseconds. The value is range-checked and converted to a
 * SYSTEMTIME first, then the privilege is enabled, and only then is the clock set, so an
 * impossible time is refused without touching the process's token. Each failure comes back as a
 * reason text.
 */
#include <windows.h>

#include "platform/system_time.h"
#include "platform/windows_error.h"

namespace platform {

namespace {

constexpr const char* kNoPermission = "you have no permission to change the system time";
constexpr const char* kOutOfRange = "the time is outside what the system clock can hold";

// FILETIME counts 100 ns ticks from 1601-01-01; SYSTEMTIME ends in the year
// 30827.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
// The largest input whose tick count still fits a signed 64-bit value; the division by 10 turns
// ticks into microseconds.
constexpr std::int64_t kLastMicroseconds = (0x7FFFFFFFFFFFFFFF - kUnixEpochTicks) / 10;

// Enables SeSystemtimePrivilege in the process's token; the reason when the
// token does not hold it (AdjustTokenPrivileges then succeeds with
// ERROR_NOT_ALL_ASSIGNED).
std::string EnableSystemTimePrivilege() {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) == 0) {
    return "the process's privileges cannot be read: " + WindowsErrorText(GetLastError());
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  std::string reason;
  // The lookup fills in the LUID that the adjustment then uses, so this order matters.
  if (LookupPrivilegeValueW(nullptr, L"SeSystemtimePrivilege", &privileges.Privileges[0].Luid) == 0 ||
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) == 0) {
    reason = "the privilege to change the system time cannot be enabled: " + WindowsErrorText(GetLastError());
  } else if (GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
    reason = std::string(kNoPermission) + " (run the program as an administrator)";
  }
  // The token is closed after the error texts are built, since closing it could change
  // GetLastError().
  CloseHandle(token);
  return reason;
}

}  // namespace

SystemTimeOutcome SetSystemTimeUtc(std::int64_t unixMicroseconds) {
  if (unixMicroseconds < 0 || unixMicroseconds > kLastMicroseconds) {
    return {false, kOutOfRange};
  }
  // One second after the Unix epoch, 1000000, becomes 10000000 + 116444736000000000 =
  // 116444736010000000 ticks.
  const std::uint64_t ticks = static_cast<std::uint64_t>(unixMicroseconds) * 10 + kUnixEpochTicks;
  const FILETIME fileTime{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME systemTime{};
  if (FileTimeToSystemTime(&fileTime, &systemTime) == 0) {
    return {false, kOutOfRange};
  }
  // The privilege stays enabled in the process after this call.
  if (std::string reason = EnableSystemTimePrivilege(); !reason.empty()) return {false, reason};
  if (SetSystemTime(&systemTime) != 0) return {true, {}};
  const DWORD error = GetLastError();
  if (error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_ACCESS_DENIED) return {false, kNoPermission};
  return {false, WindowsErrorText(error)};
}

}  // namespace platform
