#pragma once

// What each system's form of platform/user_file.h shares with the others.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/user_file.h"

namespace platform {

// The checks of CheckUserFile(), with the kind of failure (each system's own).
bool CheckUserFilePath(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error,
                       UserFileProblem& problem);

// Sets `error` and `problem`; false.
bool FailUserFile(std::string& error, UserFileProblem& problem, std::string text, UserFileProblem kind);

// Reads up to `count` bytes into `into`: how many (fewer at the end of the
// file), nullopt on an error.
using ReadSome = std::function<std::optional<std::size_t>(char* into, std::size_t count)>;
// The bytes of a checked, open file, at most `maxBytes` of them.
std::optional<std::string> ReadChecked(const ReadSome& read, std::uintmax_t maxBytes, std::string& error,
                                       UserFileProblem& problem);

}  // namespace platform
