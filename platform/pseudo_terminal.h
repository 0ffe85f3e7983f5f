#pragma once

#include <memory>
#include <string>

#include "platform/connection.h"

namespace platform {

// A pseudo-terminal in raw mode whose master side this program holds: the
// program writes to it as a Connection, and another program opens the slave
// side (Name(), "/dev/pts/3") as it would a serial port. POSIX only: on
// Windows Open() always fails, with Unavailable()'s text.
class PseudoTerminal final : public Connection {
 public:
  // Null with `error` when none can be made.
  static std::unique_ptr<PseudoTerminal> Open(std::string& error);
  // Why this system has no pseudo-terminals; empty where it has them.
  static std::string Unavailable();
  ~PseudoTerminal() override;

  std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) override;
  // Present while some program has the slave side open, Absent otherwise;
  // never Gone.
  Peer DiscardInput() override;
  // The master side is not waited on: with no program on the slave side it
  // reads as hung up, at every wait.
  int WaitFd() const override { return -1; }
  const std::string& Name() const override { return m_path; }

 private:
  PseudoTerminal(int master, std::string path) : m_master(master), m_path(std::move(path)) {}

  int m_master = -1;
  std::string m_path;
};

}  // namespace platform
