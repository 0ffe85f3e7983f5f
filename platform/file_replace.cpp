/*
 * Replaces a file's contents by way of a second file in the same directory. ReplaceFile resolves
 * links with FollowLinks, checks what is there, writes and flushes the bytes under a name from
 * TemporaryName, then renames it over the target. Until the rename the target is only looked at,
 * so an earlier failure leaves its contents alone.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string WriteError(int error) {
  return std::string("cannot be written (") + std::strerror(error) + ")";
}

// A name beside `target` that no other run uses: the process id and a count.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> count{0};
  std::filesystem::path name = target;
  name += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
  return name;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of 0 bytes sets no errno, yet the caller builds its message from it.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path, std::string& error) {
  std::filesystem::path at = path;
  // A chain of 40 links still resolves, on the last pass; a 41st gives the error.
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
    const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    // A relative target counts from the link's own directory: /etc/a pointing to b gives /etc/b.
    at = target.is_absolute() ? target : (at.parent_path() / target).lexically_normal();
  }
  error = "has too many levels of symbolic links";
  return std::nullopt;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  const auto target = FollowLinks(path, error);
  if (!target) return false;
  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    error = "is not a regular file";
    return false;
  }
  // Root may write any file; the owner's write bit is the user's own word that it stays.
  if (exists && (old.st_mode & S_IWUSR) == 0) {
    error = "is read-only (its owner may not write it)";
    return false;
  }
  int fd = -1;
  std::filesystem::path temporary;
  do {
    temporary = TemporaryName(*target);
    // O_EXCL refuses a name that exists, and the loop then takes the next count.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) {
    error = WriteError(errno);
    return false;
  }
  // fchmod restores the old bits whatever the umask, and fsync precedes the rename so that the new
  // name does not reach the disk ahead of its data.
  const bool written =
      (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close may overwrite errno, so the reason of a failed write is kept first.
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    error = WriteError(written ? errno : writeErrno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), target->c_str()) != 0) {
    error = WriteError(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  error.clear();
  return true;
}

}  // namespace platform
