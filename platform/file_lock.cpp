#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kRetry{20};

std::string WaitText(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::filesystem::path& lockFile,
                                         std::chrono::milliseconds wait, Clock& clock, std::string& error) {
  // O_NONBLOCK: a FIFO in the lock file's place must not hang the open.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = std::string("cannot be made (") + std::strerror(errno) + ")";
    return nullptr;
  }
  const auto deadline = clock.Now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = std::string("cannot be locked (") + std::strerror(errno) + ")";
      ::close(fd);
      return nullptr;
    }
    if (clock.Now() >= deadline) {
      error = "is in use by another run (waited " + WaitText(wait) + ")";
      ::close(fd);
      return nullptr;
    }
    clock.Sleep(kRetry);
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
  ::close(m_fd);  // closing the only descriptor of the open file releases its lock
}

}  // namespace platform
