#pragma once

// An advisory lock that runs of the programs take in turns: on a lock file of
// its own (FILE.lock beside the FILE it guards), which is made when missing
// and never replaced or removed, so that a run waiting for it waits on the
// same file as the run that holds it, however often FILE itself is replaced.
//
//   std::string error;
//   auto lock = platform::FileLock::Take(lockFile, std::chrono::seconds(5), clock, error);
//   if (!lock) { /* error: "is in use by another run (waited 5 s)", "cannot be made (...)" */ }
//   ...                                   // the lock is held until `lock` is destroyed
//
// POSIX: flock(2) on the open file (released by the system when the process
// ends, however it ends). A Windows form would take LockFileEx on the same file.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace platform {

class FileLock {
 public:
  // Opens (or makes) `lockFile` and takes its lock, trying again every 20 ms
  // of `clock` for at most `wait`. Null, with `error` saying why, when the
  // file cannot be opened or another holder kept it for the whole wait.
  static std::unique_ptr<FileLock> Take(const std::filesystem::path& lockFile, std::chrono::milliseconds wait,
                                        Clock& clock, std::string& error);
  ~FileLock();

  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : m_fd(fd) {}
  int m_fd;
};

}  // namespace platform
