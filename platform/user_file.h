#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Files named by the user (a simulation file, a capture, a firmware image)
// may be anything: a directory, a device such as /dev/zero, a pipe that never
// ends, a file far larger than any real one. These checks refuse such a file
// before a byte of it is read, and bound the read itself.
//
// The error texts leave the path out, so that the caller puts it where its
// messages name the place: "<path>: is a directory".
//   "no such file"
//   "is a directory"
//   "is not a regular file"
//   "is larger than 4 MiB"            (the limit as given, in KiB or MiB)
//   "cannot be read (<reason>)"

// Which of the texts above, for a caller that words each case its own way.
enum class UserFileProblem { None, Missing, Directory, NotRegularFile, TooLarge, Unreadable };

// Checks that `path` names a regular file (after symbolic links) of at most
// `maxBytes` bytes. On failure returns false and sets `error`.
bool CheckUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error);

// CheckUserFile, then the file's bytes; reads at most `maxBytes` (a file that
// grows past the limit while it is read is refused too). On failure nullopt,
// and `error` says why.
std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error);
// The same, with the kind of failure in `problem` too (None on success).
std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error, UserFileProblem& problem);

// "4 MiB", "512 KiB", "100 bytes": a limit as the error texts give it.
std::string SizeText(std::uintmax_t bytes);

}  // namespace platform
