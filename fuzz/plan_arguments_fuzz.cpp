// quorvel-cli's command line, `plan` and its frequencies above all: the
// input is the arguments, separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

// Splits the input at zero bytes into an argument list, runs the whole command line in-process
// with string streams for output, and traps on any status outside 0 to 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostArguments = 16;
  std::vector<std::string> arguments = {"quorvel-cli"};
  std::string current;
  for (std::size_t i = 0; i < size && arguments.size() < kMostArguments; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  // The last argument has no zero byte after it; empty input thus gives one empty argument.
  if (arguments.size() < kMostArguments) arguments.push_back(current);
  std::vector<const char*> argv;
  // Pointers are taken only once the list is complete, since growing it could move the strings.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  if (status < 0 || status > 2) __builtin_trap();
  return 0;
}
