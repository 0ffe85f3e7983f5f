#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end a program that holds a device as its own
// close does: the close runs (the device is told what it must be told, the
// handles close), then the process ends by the signal's default action, so
// that its exit status names the signal. The handler only records the signal
// and writes a byte to a pipe (the self-pipe pattern); the program acts on it
// in its own loop: a window through a socket notifier on ReadFd()
// (gui/signal_close.h), a command line tool by testing Caught() between its
// steps and calling EndBySignal() after its close.
//
// On Windows a console control handler stands for the handlers: Ctrl+C is
// SIGINT, Ctrl+Break SIGBREAK, the console's close, a logoff and the
// shutdown SIGTERM; the pipe is a loopback socket pair, and EndBySignal()
// ends the process with STATUS_CONTROL_C_EXIT, as the system's handler does.
namespace termination_signals {

// Installs the handlers, once per process (later calls do nothing and return
// the first call's result). A signal that was ignored when the program started
// (nohup) stays ignored. False when the pipe or a handler cannot be set up.
bool Install();

// The read end of the pipe (a socket on Windows): readable once a signal was
// caught. -1 before Install().
int ReadFd();

// The first signal caught since the start, 0 when none. Drains the pipe.
int Caught();

// Ends the process with `signal`'s default action: restores it, unblocks it
// and raises it. Should the default action not end the process, exits with
// status 128 + signal.
[[noreturn]] void EndBySignal(int signal);

}  // namespace termination_signals
}  // namespace platform
