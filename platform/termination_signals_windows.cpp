// Windows has no termination signals: a console control handler takes
// Ctrl+C (as SIGINT), Ctrl+Break (SIGBREAK) and the console's close, the
// user's logoff and the shutdown (SIGTERM). The "pipe" is a connected pair of
// loopback sockets, so that the programs wait on it as on their other sockets.
#include <winsock2.h>  // with windows.h

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/socket_api.h"
#include "platform/termination_signals.h"

namespace platform::termination_signals {

namespace {

int g_readEnd = -1;
int g_writeEnd = -1;
std::atomic<int> g_caught{0};

int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;  // CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT
  }
}

BOOL WINAPI OnControl(DWORD event) {
  int none = 0;
  g_caught.compare_exchange_strong(none, SignalOf(event));
  const char byte = 1;
  sockets::Send(g_writeEnd, &byte, 1);  // a full socket already tells the reader
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The process ends when this returns: the program's close ends it
    // first (EndBySignal), or the system does once its time is up.
    Sleep(INFINITE);
  }
  return TRUE;
}

// A connected pair of loopback TCP sockets, both non-blocking.
bool MakePair() {
  if (!sockets::Start()) return false;
  const int listener = sockets::Open(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockets::Length length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  const bool listening = bind(listener, raw, length) == 0 && getsockname(listener, raw, &length) == 0 &&
                         listen(listener, 1) == 0;
  g_writeEnd = listening ? sockets::Open(AF_INET, SOCK_STREAM, IPPROTO_TCP) : -1;
  if (g_writeEnd >= 0 && connect(g_writeEnd, raw, length) == 0) {
    g_readEnd = sockets::Accept(listener, nullptr, nullptr);
  }
  sockets::Close(listener);
  return g_readEnd >= 0 && sockets::SetNonBlocking(g_writeEnd);
}

bool InstallOnce() {
  return MakePair() && SetConsoleCtrlHandler(&OnControl, TRUE) != 0;
}

}  // namespace

bool Install() {
  static const bool installed = InstallOnce();
  return installed;
}

int ReadFd() {
  return g_readEnd;
}

int Caught() {
  if (g_readEnd >= 0) {
    char drain[64];
    while (sockets::Receive(g_readEnd, drain, sizeof drain) > 0) {
    }
  }
  return g_caught.load();
}

void EndBySignal(int) {
  // What the system's own handler does on these events.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace platform::termination_signals
