// Files named by the user, through the Windows file API: the path as a wide
// string (any character a file name can hold), the file opened and its type,
// attributes and size asked of the open handle, so that a device (NUL, CON,
// COM1), a pipe or a folder is refused before a byte is read.
#include <windows.h>

#include <memory>

#include "platform/user_file.h"
#include "platform/user_file_checks.h"
#include "platform/windows_error.h"

namespace platform {

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Whether `path` names a device: the reserved names (NUL, CON, COM1, ...),
// which the system maps to \\.\NAME wherever they stand, and \\.\ paths.
bool NamesADevice(const std::filesystem::path& path) {
  const std::wstring named = path.wstring();
  const DWORD length = GetFullPathNameW(named.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(named.c_str(), length, full.data(), nullptr);
  return written > 0 && written < length && full.starts_with(L"\\\\.\\");
}

// Opens `path` for `access` (0: its facts only); null with the failure set.
Handle Open(const std::filesystem::path& path, DWORD access, std::string& error, UserFileProblem& problem) {
  if (NamesADevice(path)) {
    FailUserFile(error, problem, "is not a regular file", UserFileProblem::NotRegularFile);
    return nullptr;
  }
  // FILE_FLAG_BACKUP_SEMANTICS: a folder opens too, to be told apart.
  const HANDLE handle =
      CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return Handle(handle);
  const DWORD failure = GetLastError();
  if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND || failure == ERROR_INVALID_NAME) {
    FailUserFile(error, problem, "no such file", UserFileProblem::Missing);
  } else {
    FailUserFile(error, problem, "cannot be read (" + WindowsErrorText(failure) + ")",
                 UserFileProblem::Unreadable);
  }
  return nullptr;
}

bool CheckOpen(HANDLE handle, std::uintmax_t maxBytes, std::string& error, UserFileProblem& problem) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return FailUserFile(error, problem, "is not a regular file", UserFileProblem::NotRegularFile);
  }
  BY_HANDLE_FILE_INFORMATION facts{};
  if (GetFileInformationByHandle(handle, &facts) == 0) {
    return FailUserFile(error, problem, "cannot be read (" + WindowsErrorText(GetLastError()) + ")",
                        UserFileProblem::Unreadable);
  }
  if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FailUserFile(error, problem, "is a directory", UserFileProblem::Directory);
  }
  if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    return FailUserFile(error, problem, "is not a regular file", UserFileProblem::NotRegularFile);
  }
  const std::uintmax_t size = (static_cast<std::uintmax_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
  if (size > maxBytes) {
    return FailUserFile(error, problem, "is larger than " + SizeText(maxBytes), UserFileProblem::TooLarge);
  }
  problem = UserFileProblem::None;
  return true;
}

}  // namespace

bool CheckUserFilePath(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error,
                       UserFileProblem& problem) {
  const Handle file = Open(path, 0, error, problem);
  return file && CheckOpen(file.get(), maxBytes, error, problem);
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error, UserFileProblem& problem) {
  // The checks on the handle that is read: what was checked is what is read.
  const Handle file = Open(path, GENERIC_READ, error, problem);
  if (!file || !CheckOpen(file.get(), maxBytes, error, problem)) return std::nullopt;
  return ReadChecked(
      [&](char* into, std::size_t count) -> std::optional<std::size_t> {
        DWORD got = 0;
        if (ReadFile(file.get(), into, static_cast<DWORD>(count), &got, nullptr) == 0) return std::nullopt;
        return got;
      },
      maxBytes, error, problem);
}

}  // namespace platform
