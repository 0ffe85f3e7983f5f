/*
 * Gives Winsock and POSIX sockets one set of calls, with one half compiled per platform. Callers
 * work with int descriptors, and a failure is reported as -1 or false, with the cause left in the
 * system's last error. That cause has to be fetched with LastError() before another call
 * overwrites it, then sorted by WouldBlock, Interrupted and OutOfResources or turned into text by
 * ErrorText.
 */
#include "platform/socket_api.h"

#include <algorithm>
#include <climits>

#ifdef _WIN32
#include "platform/windows_error.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform::sockets {

#ifdef _WIN32

bool Start() {
  // The static initializer runs once, even with several threads calling, and its result is kept: a
  // failed start is not tried again.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

int Open(int family, int type, int protocol) {
  const SOCKET made = WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return made == INVALID_SOCKET ? -1 : static_cast<int>(made);
}

int Accept(int fd, sockaddr* address, Length* length) {
  const SOCKET accepted = accept(static_cast<SOCKET>(fd), address, length);
  if (accepted == INVALID_SOCKET) return -1;
  // Unlike Open, accept has no flag against inheritance, so it is cleared on the handle
  // afterwards.
  SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  const int client = static_cast<int>(accepted);
  // A client that would block is not handed out: it is closed and reported as a failed accept.
  if (!SetNonBlocking(client)) {
    Close(client);
    return -1;
  }
  return client;
}

bool SetNonBlocking(int fd) {
  u_long on = 1;
  return ioctlsocket(static_cast<SOCKET>(fd), FIONBIO, &on) == 0;
}

void BindAgainAfterRestart(int fd) {
  // Winsock binds over TIME_WAIT as it is; its SO_REUSEADDR would share a
  // port in use, so the port is claimed exclusively instead.
  const BOOL on = TRUE;
  setsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
             sizeof on);
}

void SetIpv6Only(int fd) {
  const DWORD on = 1;
  setsockopt(static_cast<SOCKET>(fd), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on),
             sizeof on);
}

void Close(int fd) {
  closesocket(static_cast<SOCKET>(fd));
}

long long Send(int fd, const void* bytes, std::size_t count) {
  // Winsock takes an int length, so a larger count is clamped and sent only in part; the caller
  // goes by the returned count.
  return send(static_cast<SOCKET>(fd), static_cast<const char*>(bytes),
              static_cast<int>(std::min<std::size_t>(count, INT_MAX)), 0);
}

long long Receive(int fd, void* bytes, std::size_t count) {
  return recv(static_cast<SOCKET>(fd), static_cast<char*>(bytes),
              static_cast<int>(std::min<std::size_t>(count, INT_MAX)), 0);
}

int LastError() {
  return WSAGetLastError();
}

bool WouldBlock(int error) {
  return error == WSAEWOULDBLOCK;
}

bool Interrupted(int error) {
  return error == WSAEINTR;
}

bool OutOfResources(int error) {
  return error == WSAEMFILE || error == WSAENOBUFS;
}

std::string ErrorText(int error) {
  return WindowsErrorText(static_cast<unsigned long>(error));
}

#else

bool Start() {
  return true;
}

int Open(int family, int type, int protocol) {
  return socket(family, type | SOCK_CLOEXEC, protocol);
}

int Accept(int fd, sockaddr* address, Length* length) {
  // Both flags are applied as the client is accepted, leaving no moment in which a child process
  // could inherit it.
  return accept4(fd, address, length, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // The existing flags are read first so that setting O_NONBLOCK does not clear the others.
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void BindAgainAfterRestart(int fd) {
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

void SetIpv6Only(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
}

void Close(int fd) {
  close(fd);
}

long long Send(int fd, const void* bytes, std::size_t count) {
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE, and MSG_DONTWAIT
  // keeps this call from waiting whatever mode the socket is in.
  return send(fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
}

long long Receive(int fd, void* bytes, std::size_t count) {
  return recv(fd, bytes, count, MSG_DONTWAIT);
}

int LastError() {
  return errno;
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

bool Interrupted(int error) {
  return error == EINTR;
}

bool OutOfResources(int error) {
  // EMFILE is the process's own descriptor limit and ENFILE the whole system's; both count as
  // exhaustion.
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

#endif

}  // namespace platform::sockets
