#include "platform/last_resort.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {

namespace {

const char* g_program = "program";

// What the exception in flight says; "unknown error" when it is not a std::exception.
const char* WhatOf(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

[[noreturn]] void OnTerminate() {
  // No allocation and no stream here: the failure may be an exhausted heap.
  if (const std::exception_ptr exception = std::current_exception()) {
    std::fprintf(stderr, "%s: %s\n", g_program, WhatOf(exception));
  } else {
    std::fprintf(stderr, "%s: terminated\n", g_program);
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int RunMain(const char* program, const std::function<int()>& body, std::ostream& err) {
  try {
    return body();
  } catch (...) {
    err << program << ": " << WhatOf(std::current_exception()) << std::endl;
    return 1;
  }
}

void InstallTerminateHandler(const char* program) {
  g_program = program;
  std::set_terminate(&OnTerminate);
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace platform
