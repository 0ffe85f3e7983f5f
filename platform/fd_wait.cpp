#include "platform/fd_wait.h"

#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace platform {

void WaitForAny(std::span<const WaitFd> fds, std::chrono::milliseconds timeout) {
#ifdef _WIN32
  // Sockets only, as every descriptor waited on is there.
  std::vector<WSAPOLLFD> polled;
  polled.reserve(fds.size());
  for (const WaitFd& wait : fds) {
    if (wait.fd < 0) continue;
    polled.push_back(
        {static_cast<SOCKET>(wait.fd), static_cast<short>(POLLRDNORM | (wait.writable ? POLLWRNORM : 0)), 0});
  }
  // WSAPoll waits for nothing on an empty set.
  if (polled.empty()) {
    Sleep(static_cast<DWORD>(timeout.count()));
    return;
  }
  (void)WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), static_cast<INT>(timeout.count()));
#else
  std::vector<pollfd> polled;
  polled.reserve(fds.size());
  for (const WaitFd& wait : fds) {
    if (wait.fd < 0) continue;
    polled.push_back({wait.fd, static_cast<short>(POLLIN | (wait.writable ? POLLOUT : 0)), 0});
  }
  // EINTR (a signal) ends the wait as an event would: the caller looks again.
  (void)poll(polled.data(), polled.size(), static_cast<int>(timeout.count()));
#endif
}

}  // namespace platform
