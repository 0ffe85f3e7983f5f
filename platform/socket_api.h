#pragma once

// The calls where BSD sockets and Winsock differ, for the TCP listener, the
// waits and (on Windows) the termination signals' loopback pair. A socket is
// held as an int, as a descriptor is: Windows keeps a socket handle's value
// within 32 bits.

#include <cstddef>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace platform::sockets {

#ifdef _WIN32
using Length = int;
#else
using Length = socklen_t;
#endif

// Starts the socket library once (Winsock); false when it cannot be started.
bool Start();
// A socket that child processes do not inherit; -1 on failure.
int Open(int family, int type, int protocol);
// A waiting client, non-blocking and not inherited; -1 when none (LastError()).
int Accept(int fd, sockaddr* address, Length* length);
bool SetNonBlocking(int fd);
// A listener that binds again at once after a restart (its old port in
// TIME_WAIT) but never a port that another socket listens on.
void BindAgainAfterRestart(int fd);
// An IPv6 socket for that address only, not the IPv4 ones too.
void SetIpv6Only(int fd);
void Close(int fd);

// What each returns: the count, or -1 with LastError().
long long Send(int fd, const void* bytes, std::size_t count);
long long Receive(int fd, void* bytes, std::size_t count);

int LastError();
bool WouldBlock(int error);
bool Interrupted(int error);
// Out of descriptors or memory: the client stays queued.
bool OutOfResources(int error);
std::string ErrorText(int error);

}  // namespace platform::sockets
