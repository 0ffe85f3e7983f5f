#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/fd_write.h"

namespace platform {

#ifdef _WIN32
std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& path, std::string& error) {
  // Windows names the program's own standard streams by no path: the file is
  // always opened (or made) and truncated.
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = std::string("cannot be written (") + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(fd));
}

LogFile::~LogFile() {
  ::_close(m_fd);
}
#else
namespace {

bool SameFile(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& path, std::string& error) {
  // The program's own stderr or stdout (/dev/stderr, /proc/self/fd/1): its
  // descriptor, so that the lines go where the program's messages go (the
  // file is neither opened again at its start nor truncated).
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0) {
    for (const int own : {STDERR_FILENO, STDOUT_FILENO}) {
      if (!SameFile(named, own)) continue;
      const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
      if (fd < 0) break;
      return std::unique_ptr<LogFile>(new LogFile(fd));
    }
  }
  // O_NONBLOCK: the open of a FIFO without a reader fails at once (ENXIO)
  // instead of waiting for one, and a write to a full one fails.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = errno == ENXIO ? "has no reader (a pipe that nobody reads)"
                           : std::string("cannot be written (") + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(fd));
}

LogFile::~LogFile() {
  ::close(m_fd);
}
#endif

bool LogFile::WriteLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_fault.empty()) return false;
  std::string bytes(line);
  bytes += '\n';
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const long long written = WriteSome(m_fd, rest);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int fault = written == 0 ? EIO : errno;
      m_fault = fault == EAGAIN ? "cannot be written (its reader does not keep up)"
                                : std::string("cannot be written (") + std::strerror(fault) + ")";
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string LogFile::Fault() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fault;
}

}  // namespace platform
