#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/connection.h"

namespace platform {

// `host` is a numeric IPv4 address ("127.0.0.1") or IPv6 one ("::1"), no name.
bool IsNumericAddress(const std::string& host);

// A listening TCP socket on one numeric address, and the clients it accepts,
// each a non-blocking Connection. POSIX only.
class TcpListener {
 public:
  // Binds `host` (a numeric IPv4 or IPv6 address, nothing else) and `port`
  // (0: one the system picks). Null with `error` ("address already in use").
  static std::unique_ptr<TcpListener> Listen(const std::string& host, std::uint16_t port, std::string& error);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int Fd() const { return m_fd; }
  // The address bound, "127.0.0.1:2947" or "[::1]:2947", with the port the
  // system picked.
  const std::string& Address() const { return m_address; }
  // A client that is waiting, or null.
  std::unique_ptr<Connection> Accept();
  // Whether the last Accept failed for want of a descriptor (EMFILE, ENFILE)
  // or of memory: the client stays queued and the socket stays readable, so
  // the caller stops waiting on it for a while instead of trying at once.
  bool OutOfDescriptors() const { return m_outOfDescriptors; }

 private:
  TcpListener(int fd, std::string address) : m_fd(fd), m_address(std::move(address)) {}

  int m_fd = -1;
  std::string m_address;
  bool m_outOfDescriptors = false;
};

}  // namespace platform
