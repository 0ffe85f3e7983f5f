/*
 * Holds the steps of checking and reading a user's file that do not depend on the system. The
 * overloads without a `problem` parameter pass a local one on and drop it. ReadChecked() gets its
 * bytes through a callback, so the limit and its error texts are handled here whatever call does
 * the reading.
 */
#include "platform/user_file.h"

#include <algorithm>
#include <utility>

#include "platform/user_file_checks.h"

namespace platform {

std::string SizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKiB = 1024;
  constexpr std::uintmax_t kMiB = 1024 * kKiB;
  // Only whole multiples take the larger unit: 4194304 gives "4 MiB", but 1536 gives "1536 bytes".
  // The remainder test keeps the text exact.
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool CheckUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error) {
  UserFileProblem problem = UserFileProblem::None;
  return CheckUserFilePath(path, maxBytes, error, problem);
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error) {
  UserFileProblem problem = UserFileProblem::None;
  return ReadUserFile(path, maxBytes, error, problem);
}

bool FailUserFile(std::string& error, UserFileProblem& problem, std::string text, UserFileProblem kind) {
  error = std::move(text);
  problem = kind;
  return false;
}

std::optional<std::string> ReadChecked(const ReadSome& read, std::uintmax_t maxBytes, std::string& error,
                                       UserFileProblem& problem) {
  // The size was checked, but the file may have changed since: read one byte
  // past the limit at most, to tell a file that grew from one that fits.
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= maxBytes) {
    // With a limit of 100 the first request is for 101 bytes: a file of 100 comes back short and
    // passes, one of 101 fills the request and is refused below.
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uintmax_t>(sizeof chunk, maxBytes + 1 - static_cast<std::uintmax_t>(bytes.size())));
    const std::optional<std::size_t> got = read(chunk, want);
    if (!got) {
      FailUserFile(error, problem, "cannot be read (read error)", UserFileProblem::Unreadable);
      return std::nullopt;
    }
    bytes.append(chunk, *got);
    // A short count means the end of the file. A file of exactly 65536 bytes under a larger limit
    // takes a second read, which returns 0.
    if (*got < want) break;
  }
  if (bytes.size() > maxBytes) {
    FailUserFile(error, problem, "is larger than " + SizeText(maxBytes), UserFileProblem::TooLarge);
    return std::nullopt;
  }
  error.clear();
  problem = UserFileProblem::None;
  return bytes;
}

}  // namespace platform
