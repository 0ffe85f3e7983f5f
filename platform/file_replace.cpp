#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
// windows.h names its own ReplaceFileW so; this file defines platform::ReplaceFile.
#undef ReplaceFile
#else
#include <unistd.h>
#endif

#include "platform/fd_write.h"

namespace platform {
namespace {

// What is known of the file to replace.
struct Existing {
  bool exists = false;
  bool regular = false;
  bool writable = false;
  unsigned mode = 0;  // POSIX permission bits
};

#ifdef _WIN32
Existing LookAt(const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  return {.exists = true,
          .regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0,
          .writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0};
}

int OpenNew(const std::filesystem::path& temporary) {
  return ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

// Windows keeps no permission bits to carry over.
bool KeepMode(int, const Existing&) {
  return true;
}

bool Flush(int fd) {
  return ::_commit(fd) == 0;
}

bool CloseNew(int fd) {
  return ::_close(fd) == 0;
}

// Over the target whether it exists or not (a plain rename refuses an
// existing one), written through before it returns; errno set on failure.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
    return true;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

void Remove(const std::filesystem::path& path) {
  ::_wunlink(path.c_str());
}

int ProcessId() {
  return ::_getpid();
}
#else
Existing LookAt(const std::filesystem::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) return {};
  return {.exists = true,
          .regular = S_ISREG(old.st_mode),
          .writable = (old.st_mode & S_IWUSR) != 0,
          .mode = static_cast<unsigned>(old.st_mode & 07777)};
}

int OpenNew(const std::filesystem::path& temporary) {
  return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

bool KeepMode(int fd, const Existing& old) {
  return !old.exists || ::fchmod(fd, static_cast<mode_t>(old.mode)) == 0;
}

bool Flush(int fd) {
  return ::fsync(fd) == 0;
}

bool CloseNew(int fd) {
  return ::close(fd) == 0;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void Remove(const std::filesystem::path& path) {
  ::unlink(path.c_str());
}

int ProcessId() {
  return static_cast<int>(::getpid());
}
#endif

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string WriteError(int error) {
  return std::string("cannot be written (") + std::strerror(error) + ")";
}

// A name beside `target` that no other run uses: the process id and a count.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> count{0};
  std::filesystem::path name = target;
  name += ".partial-" + std::to_string(ProcessId()) + "-" + std::to_string(count++);
  return name;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long written = WriteSome(fd, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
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
  const Existing old = LookAt(*target);
  if (old.exists && !old.regular) {
    error = "is not a regular file";
    return false;
  }
  // Root may write any file; the owner's write bit is the user's own word that it stays.
  if (old.exists && !old.writable) {
    error = "is read-only (its owner may not write it)";
    return false;
  }
  int fd = -1;
  std::filesystem::path temporary;
  do {
    temporary = TemporaryName(*target);
    fd = OpenNew(temporary);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) {
    error = WriteError(errno);
    return false;
  }
  const bool written = KeepMode(fd, old) && WriteAll(fd, bytes) && Flush(fd);
  const int writeErrno = errno;
  const bool closed = CloseNew(fd);
  if (!written || !closed) {
    error = WriteError(written ? errno : writeErrno);
    Remove(temporary);
    return false;
  }
  if (!RenameOver(temporary, *target)) {
    error = WriteError(errno);
    Remove(temporary);
    return false;
  }
  error.clear();
  return true;
}

}  // namespace platform
