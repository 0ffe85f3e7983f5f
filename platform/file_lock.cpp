#include "platform/file_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/windows_error.h"
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

constexpr std::chrono::milliseconds kRetry{20};

std::string WaitText(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

#ifdef _WIN32
int OpenLockFile(const std::filesystem::path& lockFile) {
  return ::_wopen(lockFile.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Takes the lock without waiting: true when taken; false with `error` empty
// when another holder has it, set when it cannot be taken at all.
bool TryLock(int fd, std::string& error) {
  OVERLAPPED whole{};
  if (LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)),
                 LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) != 0) {
    return true;
  }
  const DWORD failure = GetLastError();
  if (failure != ERROR_LOCK_VIOLATION && failure != ERROR_IO_PENDING) {
    error = "cannot be locked (" + WindowsErrorText(failure) + ")";
  }
  return false;
}

void CloseLockFile(int fd) {
  ::_close(fd);
}
#else
int OpenLockFile(const std::filesystem::path& lockFile) {
  // O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
  return ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
}

bool TryLock(int fd, std::string& error) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK && errno != EINTR)
    error = std::string("cannot be locked (") + std::strerror(errno) + ")";
  return false;
}

void CloseLockFile(int fd) {
  ::close(fd);
}
#endif

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::filesystem::path& lockFile,
                                         std::chrono::milliseconds wait, Clock& clock, std::string& error) {
  const int fd = OpenLockFile(lockFile);
  if (fd < 0) {
    error = std::string("cannot be made (") + std::strerror(errno) + ")";
    return nullptr;
  }
  const auto deadline = clock.Now() + wait;
  error.clear();
  while (!TryLock(fd, error)) {
    if (!error.empty()) {
      CloseLockFile(fd);
      return nullptr;
    }
    if (clock.Now() >= deadline) {
      error = "is in use by another run (waited " + WaitText(wait) + ")";
      CloseLockFile(fd);
      return nullptr;
    }
    clock.Sleep(kRetry);
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
  CloseLockFile(m_fd);  // closing the only descriptor of the open file releases its lock
}

}  // namespace platform
