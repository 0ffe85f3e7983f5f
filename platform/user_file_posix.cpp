// Files named by the user, through the POSIX file calls: the status of the
// path, then a read through stdio.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/user_file.h"
#include "platform/user_file_checks.h"

namespace platform {

// Judges the file by its path, without a handle kept for the read that follows. On success
// `problem` becomes None but `error` keeps its old text; ReadChecked() clears it after a complete
// read.
bool CheckUserFilePath(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error,
                       UserFileProblem& problem) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before `ec`, which may be set for a missing path too: in the other order a missing file
  // would be reported as unreadable.
  if (status.type() == fs::file_type::not_found) {
    return FailUserFile(error, problem, "no such file", UserFileProblem::Missing);
  }
  if (ec)
    return FailUserFile(error, problem, "cannot be read (" + ec.message() + ")", UserFileProblem::Unreadable);
  if (fs::is_directory(status))
    return FailUserFile(error, problem, "is a directory", UserFileProblem::Directory);
  // Must come before the size is asked for, since a size limit says nothing about how much a
  // device or a pipe can deliver.
  if (!fs::is_regular_file(status)) {
    return FailUserFile(error, problem, "is not a regular file", UserFileProblem::NotRegularFile);
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec)
    return FailUserFile(error, problem, "cannot be read (" + ec.message() + ")", UserFileProblem::Unreadable);
  if (size > maxBytes) {
    return FailUserFile(error, problem, "is larger than " + SizeText(maxBytes), UserFileProblem::TooLarge);
  }
  problem = UserFileProblem::None;
  return true;
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error, UserFileProblem& problem) {
  // The check comes before fopen(), because opening a FIFO for reading can block until a writer
  // appears.
  if (!CheckUserFilePath(path, maxBytes, error, problem)) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    FailUserFile(error, problem, std::string("cannot be read (") + std::strerror(errno) + ")",
                 UserFileProblem::Unreadable);
    return std::nullopt;
  }
  return ReadChecked(
      [&](char* into, std::size_t count) -> std::optional<std::size_t> {
        const std::size_t got = std::fread(into, 1, count, file.get());
        // fread() returns a short count both at the end of the file and on an error. Without
        // ferror(), ReadChecked() would take a failed read for the end and return a truncated file
        // as complete.
        if (got < count && std::ferror(file.get()) != 0) return std::nullopt;
        return got;
      },
      maxBytes, error, problem);
}

}  // namespace platform
