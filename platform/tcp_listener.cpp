/*
 * Listens on one numeric address and hands out each accepted client as a Connection. Listen builds
 * the bound, non-blocking socket, and Accept then takes one waiting client per call without
 * blocking. Each SocketConnection owns its descriptor and closes it when destroyed, as the
 * listener does with its own. Writing and discarding input never wait: a full or empty buffer is
 * an ordinary result, while other errors mean the peer is lost.
 */
#include "platform/tcp_listener.h"

#include "platform/socket_api.h"

namespace platform {

bool IsNumericAddress(const std::string& host) {
  // On Windows inet_pton belongs to Winsock, which has to be started first.
  sockets::Start();
  // inet_pton reads up to the first 0 byte: what follows it would pass unread.
  if (host.find('\0') != std::string::npos) return false;
  // Sized for the larger IPv6 form, it also holds the 4 bytes of an IPv4 address; only the return
  // value is used.
  in6_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}
namespace {

constexpr int kBacklog = 16;

std::string AddressText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6.sin6_port));
  }
  const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
  inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(v4.sin_port));
}

// One accepted client.
class SocketConnection final : public Connection {
 public:
  SocketConnection(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}
  ~SocketConnection() override { sockets::Close(m_fd); }

  // Returns how many bytes were taken, which may be fewer than given. Zero means try again later;
  // nullopt means the connection failed.
  std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    if (bytes.empty()) return 0;
    const long long sent = sockets::Send(m_fd, bytes.data(), bytes.size());
    if (sent >= 0) return static_cast<std::size_t>(sent);
    const int error = sockets::LastError();
    if (sockets::WouldBlock(error) || sockets::Interrupted(error)) return 0;
    return std::nullopt;
  }

  Peer DiscardInput() override {
    std::uint8_t drain[4096];
    // The limit keeps a client that sends without pause from holding the caller here; it can be
    // passed by at most one buffer, less a byte.
    for (std::size_t discarded = 0; discarded < kDiscardPerCall;) {
      const long long got = sockets::Receive(m_fd, drain, sizeof drain);
      if (got > 0) {
        discarded += static_cast<std::size_t>(got);
        continue;
      }
      // Zero bytes means the peer has closed its sending side, which is treated as gone.
      if (got == 0) return Peer::Gone;
      const int error = sockets::LastError();
      if (sockets::Interrupted(error)) continue;
      return sockets::WouldBlock(error) ? Peer::Present : Peer::Gone;
    }
    return Peer::Present;  // more is waiting: the next round reads on
  }

  int WaitFd() const override { return m_fd; }
  const std::string& Name() const override { return m_name; }

 private:
  int m_fd;
  std::string m_name;
};

}  // namespace

std::unique_ptr<TcpListener> TcpListener::Listen(const std::string& host, std::uint16_t port,
                                                 std::string& error) {
  if (!sockets::Start()) {
    error = "cannot start the system's sockets";
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The numeric flags rule out name lookups, so this call does not wait on DNS.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); failed != 0) {
    error = host + " is not a numeric IPv4 or IPv6 address (" + gai_strerror(failed) + ")";
    return nullptr;
  }
  const int fd = sockets::Open(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (fd < 0) {
    error = "cannot make a socket: " + sockets::ErrorText(sockets::LastError());
    freeaddrinfo(found);
    return nullptr;
  }
  sockets::BindAgainAfterRestart(fd);
  if (found->ai_family == AF_INET6) sockets::SetIpv6Only(fd);
  const bool bound = bind(fd, found->ai_addr, static_cast<sockets::Length>(found->ai_addrlen)) == 0;
  // Saved at once because freeaddrinfo may overwrite the last error; it is used only when bind
  // failed.
  const int bindError = sockets::LastError();
  freeaddrinfo(found);
  if (!bound || listen(fd, kBacklog) != 0 || !sockets::SetNonBlocking(fd)) {
    error = std::string("cannot listen on ") + host + " port " + service + ": " +
            sockets::ErrorText(bound ? sockets::LastError() : bindError);
    sockets::Close(fd);
    return nullptr;
  }
  sockaddr_storage address{};
  sockets::Length length = sizeof address;
  // Asks for the address actually bound: with port 0 the system picks one, and the listener's name
  // then shows the real number.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return std::unique_ptr<TcpListener>(new TcpListener(fd, AddressText(address)));
}

TcpListener::~TcpListener() {
  sockets::Close(m_fd);
}

std::unique_ptr<Connection> TcpListener::Accept() {
  sockaddr_storage address{};
  sockets::Length length = sizeof address;
  const int fd = sockets::Accept(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
  // Updated on every call, so it tells a shortage of resources from there simply being no client,
  // and clears on the next accept that does not hit one.
  m_outOfDescriptors = fd < 0 && sockets::OutOfResources(sockets::LastError());
  if (fd < 0) return nullptr;
  return std::make_unique<SocketConnection>(fd, AddressText(address));
}

}  // namespace platform
