#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A program of the build run as a child process, for tests of what only the
// whole program shows (exit status, signals). Every wait is bounded: a child
// that outlives it is killed and the wait fails.
class ChildProcess {
 public:
  // Starts `program` with `arguments`, the test's environment, every signal
  // at its default action and unblocked; its stderr goes to `stderrFile`,
  // and its stdout to `stdoutFile` when one is given.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& stderrFile, const std::filesystem::path& stdoutFile = {});
  ~ChildProcess();  // kills a child still running

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }

  // How the child ended.
  struct End {
    bool ended = false;  // false: still running at the bound, then killed
    bool bySignal = false;
    int status = 0;  // exit status, or the signal's number
  };
  End Wait(std::chrono::seconds bound);

 private:
  pid_t m_pid = -1;
};

// Polls until `file` holds `text`, for at most `bound`.
bool WaitForText(const std::filesystem::path& file, const std::string& text, std::chrono::seconds bound);

std::string ReadText(const std::filesystem::path& file);

}  // namespace testing_support
