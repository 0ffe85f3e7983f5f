#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments as UTF-8 text, argv[0] first. On POSIX systems
// they are argv's bytes as they are; on Windows they come from the wide
// command line (argv holds them in the ANSI code page, which cannot hold
// every character of a file name), split as the C runtime splits it.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);

}  // namespace platform
