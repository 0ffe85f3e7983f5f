/*
 * Starts a program with posix_spawn and follows it by polling: the constructor stores the process
 * ID, Wait collects the result, and the destructor kills and reaps a child that Wait has not.
 * m_pid links them: above zero means a child still to be reaped, -1 means none. It is reset after
 * reaping, so a process ID that the system has reused is not signalled. The text helpers work on
 * the files that receive the child's output.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {
constexpr auto kPollStep = std::chrono::milliseconds(20);
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& stderrFile, const std::filesystem::path& stdoutFile) {
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must not change until the spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!stdoutFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  // If the spawn fails, m_pid stays -1, and Wait then returns at once with `ended` false.
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) m_pid = pid;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

ChildProcess::End ChildProcess::Wait(std::chrono::seconds bound) {
  End end;
  if (m_pid <= 0) return end;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      // SIGKILL cannot be caught or ignored, so this wait needs no bound.
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
      return end;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  m_pid = -1;
  end.ended = true;
  end.bySignal = WIFSIGNALED(status);
  end.status = end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
  return end;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitForText(const std::filesystem::path& file, const std::string& text, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The text is looked for before the time is checked, so even a bound of zero reads once. A file
  // that doesn't exist yet reads as empty.
  while (ReadText(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

}  // namespace testing_support
