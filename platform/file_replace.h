#pragma once

// Writing a file the user named so that it is replaced whole or not at all.
//
//   std::string error;
//   if (!platform::ReplaceFile(path, bytes, error)) { /* path.string() + ": " + error */ }
//
// The error texts leave the path out, as those of platform/user_file.h:
//   "is read-only (its owner may not write it)"
//   "is not a regular file"
//   "cannot be written (No space left on device)"
//   "has too many levels of symbolic links"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The path of the file that `path` names once its symbolic links are followed
// (`path` itself when it is no link), whether that file exists or not. Nullopt,
// with `error`, for a loop of links.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path, std::string& error);

// Replaces the file `path` names with `bytes`. A symbolic link is followed:
// its target is replaced and the link stays. The bytes go to a temporary file
// of this run's own beside the target, are flushed to the disk, and the
// temporary file is renamed over the target; on any failure it is removed and
// the old file is left as it was. A file whose owner's write bit is clear is
// refused for every user, root too. The new file keeps the old one's
// permission bits; a new file gets 0666 less the umask.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace platform
