#pragma once

#include <functional>
#include <ostream>

namespace platform {

// The last resort of every program's main: no exception ends a program
// unreported. Failures are return values; what still throws (an allocation
// that fails, a library's exception) is caught here.

// Runs `body` and returns its status. An exception that leaves it is printed
// to `err` as "<program>: <what>" (or "<program>: unknown error") and gives
// status 1. The stack unwinds first, so destructors (a window's unload, the
// closing of device handles) still run.
int RunMain(const char* program, const std::function<int()>& body, std::ostream& err);

// For an exception that cannot unwind to main (thrown through C code such as
// an event loop, out of a noexcept function or a thread): std::terminate
// prints it to stderr as RunMain does and ends the process with status 1
// instead of aborting. `program` must outlive the process (a literal).
// Also ignores SIGPIPE: a reader that goes away (`| head -1`) makes a write
// fail, and never ends the program in the middle of a flow that must finish
// (a firmware transfer, the close of gps-forward).
void InstallTerminateHandler(const char* program);

}  // namespace platform
