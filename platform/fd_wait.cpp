#include "platform/fd_wait.h"

#include <poll.h>

#include <vector>

namespace platform {

void WaitForAny(std::span<const WaitFd> fds, std::chrono::milliseconds timeout) {
  std::vector<pollfd> polled;
  polled.reserve(fds.size());
  for (const WaitFd& wait : fds) {
    if (wait.fd < 0) continue;
    polled.push_back({wait.fd, static_cast<short>(POLLIN | (wait.writable ? POLLOUT : 0)), 0});
  }
  // EINTR (a signal) ends the wait as an event would: the caller looks again.
  (void)poll(polled.data(), polled.size(), static_cast<int>(timeout.count()));
}

}  // namespace platform
