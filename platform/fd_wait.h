#pragma once

#include <chrono>
#include <span>

namespace platform {

// A descriptor to wait on: readable always, writable when asked.
struct WaitFd {
  int fd = -1;
  bool writable = false;
};

// Waits until one of `fds` is readable (or writable, where asked), or one has
// failed or hung up, or `timeout` has passed. A signal that interrupts the
// wait ends it early.
void WaitForAny(std::span<const WaitFd> fds, std::chrono::milliseconds timeout);

}  // namespace platform
