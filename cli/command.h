#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// Where a command reads and writes: `in` for `plan -` and `decode -`,
// results, help and version on `out`, messages on `err`.
struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// One subcommand of quorvel-cli: its parser, registered on the program's
// CLI::App, and what runs it once that parser took the command line. The
// command owns its options (held by what `run` captures).
struct Command {
  // Registered with its name and description only.
  CLI::App* parser = nullptr;
  // Adds the command's options, positionals, checks and help text to
  // `parser`. RunCli calls it only for the command the command line names, so
  // that a start builds one command's parser, not every one's.
  std::function<void()> define = {};
  // Runs the command; returns the exit status (cli/exit_status.h).
  std::function<int(const Streams&)> run = {};
  // Optional: the command line after the program name, in order, with this
  // command named, turned into what CLI::App::parse(std::vector<std::string>&&)
  // takes (reversed). Without it the arguments go to the parser as given.
  std::function<std::vector<std::string>(std::vector<std::string>)> arrangeArguments = {};
  // Optional: asked when the parse ended in an error or help; the message
  // when that was this command's own bad usage shown with its help (`set`
  // with nothing to set), nullopt otherwise. The help then goes to stderr.
  std::function<std::optional<std::string>()> helpAsBadUsage = {};
};

// Every command, in the order they were registered (as the help lists them).
using CommandList = std::vector<Command>;

}  // namespace cli
