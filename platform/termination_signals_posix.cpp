/*
 * Turns three termination signals into a recorded number and a byte in a non-blocking pipe, so
 * that a program's own loop can notice them and close down in order. Install() makes the pipe
 * before it sets a handler, as the handler writes to it. Caught() empties the pipe and reports the
 * number, and EndBySignal() comes last.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/termination_signals.h"

namespace platform::termination_signals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;

extern "C" void OnSignal(int signal) {
  // write() can change errno, and the handler may interrupt code that is about to read it after a
  // failed call.
  const int savedErrno = errno;
  if (g_caught == 0) g_caught = signal;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // Non-blocking: a full pipe already tells the reader that a signal came.
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = savedErrno;
}

bool MakePipe() {
  if (pipe(g_pipe) != 0) return false;
  for (const int fd : g_pipe) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  }
  return true;
}

bool InstallOnce() {
  if (!MakePipe()) return false;
  for (const int signal : kSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0) return false;
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

}  // namespace

bool Install() {
  static const bool installed = InstallOnce();
  return installed;
}

int ReadFd() {
  return g_pipe[0];
}

int Caught() {
  if (g_pipe[0] >= 0) {
    unsigned char drain[64];
    while (read(g_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  // The number is not reset, so later calls still return it although the pipe is empty.
  return g_caught;
}

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A blocked signal would stay pending after raise(), and the process would exit with a status
  // such as 143 for SIGTERM (128 + 15) instead.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace platform::termination_signals
