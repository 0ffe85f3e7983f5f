// Windows has no pseudo-terminals that another program opens as a serial
// port; its GPS programs take a TCP source.
#include "platform/pseudo_terminal.h"

namespace platform {

std::string PseudoTerminal::Unavailable() {
  return "a pseudo-terminal needs a POSIX system; on Windows use --listen ADDRESS:PORT";
}

std::unique_ptr<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
  error = Unavailable();
  return nullptr;
}

PseudoTerminal::~PseudoTerminal() = default;

std::optional<std::size_t> PseudoTerminal::Write(std::span<const std::uint8_t>) {
  return std::nullopt;
}

Connection::Peer PseudoTerminal::DiscardInput() {
  return Peer::Gone;
}

}  // namespace platform
