/*
 * Copies exactly argc entries, so argv's closing null pointer is never read.
 */
#include "platform/program_arguments.h"

namespace platform {

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace platform
