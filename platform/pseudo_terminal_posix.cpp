#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/pseudo_terminal.h"

namespace platform {

std::string PseudoTerminal::Unavailable() {
  return {};
}

std::unique_ptr<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char path[128] = {};
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, path, sizeof path) != 0) {
    error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) close(master);
    return nullptr;
  }
  // Raw: bytes pass unchanged both ways, nothing echoed. Set through the
  // slave side, opened once and closed again.
  const int slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  const bool raw = slave >= 0 && tcgetattr(slave, &mode) == 0 && (cfmakeraw(&mode), true) &&
                   tcsetattr(slave, TCSANOW, &mode) == 0;
  const int rawErrno = errno;
  if (slave >= 0) close(slave);
  const int flags = fcntl(master, F_GETFL);
  if (!raw || flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the pseudo-terminal ") + path + ": " +
            std::strerror(raw ? errno : rawErrno);
    close(master);
    return nullptr;
  }
  return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, path));
}

PseudoTerminal::~PseudoTerminal() {
  close(m_master);
}

std::optional<std::size_t> PseudoTerminal::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  const ssize_t written = write(m_master, bytes.data(), bytes.size());
  if (written >= 0) return static_cast<std::size_t>(written);
  // EAGAIN: the slave side's buffer is full; EIO: nobody has it open.
  return 0;
}

Connection::Peer PseudoTerminal::DiscardInput() {
  std::uint8_t drain[4096];
  for (std::size_t discarded = 0; discarded < kDiscardPerCall;) {
    const ssize_t got = read(m_master, drain, sizeof drain);
    if (got > 0) {
      discarded += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN: someone has the slave side open and wrote nothing more; EIO
    // (or end of file): no program has it open.
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Peer::Present : Peer::Absent;
  }
  return Peer::Present;  // more is waiting: the next round reads on
}

}  // namespace platform
