#pragma once

#include <ostream>
#include <string_view>

#include "cli/command.h"

namespace cli {

// Registers every command on `app` and adds it to `commands`, in the order
// the help lists them.
void AddCommands(CLI::App& app, CommandList& commands);

// Registers the command `name` alone, as a run that names it needs; nothing
// when no command has that name.
void AddCommand(CLI::App& app, CommandList& commands, std::string_view name);

// quorvel-cli with its arguments (argv[0] is the program name). Writes the
// results to `out`, help and version to `out`, usage errors to `err`; `plan -`
// reads standard input. Returns the exit status (cli/exit_status.h).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace cli
