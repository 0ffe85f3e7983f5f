#pragma once

// A file that a program writes lines to as they happen, for whoever watches
// it from outside (--simulation-log). It never blocks the program: a FIFO
// without a reader is refused when it is opened, and a reader that stops
// reading makes a write fail instead of waiting. Every write is checked; the
// first failure is kept for the program to report at its end.
//
//   std::string error;
//   auto log = platform::LogFile::Open(path, error);   // null: error says why ("has no reader (...)")
//   log->WriteLine(text);                              // false once a write failed
//   if (!log->Fault().empty()) { /* path + ": " + log->Fault() */ }
//
// A path that names the program's own standard error or output (/dev/stderr)
// writes to it as the program's other messages do.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class LogFile {
 public:
  static std::unique_ptr<LogFile> Open(const std::filesystem::path& path, std::string& error);
  ~LogFile();

  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Writes `line` and a line feed, whole; from any thread. After a failed
  // write nothing more is written and every call returns false.
  bool WriteLine(std::string_view line);
  // Why a write failed ("cannot be written (No space left on device)"); empty
  // while every write went well.
  std::string Fault() const;

 private:
  explicit LogFile(int fd) : m_fd(fd) {}
  int m_fd;
  mutable std::mutex m_mutex;
  std::string m_fault;
};

}  // namespace platform
