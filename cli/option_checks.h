#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>

namespace cli {

// Checks of option and argument values, for CLI11's check(): a value that
// fails one is bad usage (exit status 2), reported before the command runs,
// as "NAME: <why>".

// Refuses the empty value ("" from a script's unset variable, say): "is empty".
CLI::Validator NonEmpty();

// A file the command will read, named by the user: a regular file of at most
// `maxBytes` (platform/user_file.h): "/dev/zero: is not a regular file".
CLI::Validator UserFile(std::uintmax_t maxBytes);

// As UserFile, or "-": standard input.
CLI::Validator UserFileOrStandardInput(std::uintmax_t maxBytes);

}  // namespace cli
