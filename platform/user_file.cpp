#include "platform/user_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace platform {

std::string SizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKiB = 1024;
  constexpr std::uintmax_t kMiB = 1024 * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

namespace {

bool Fail(std::string& error, UserFileProblem& problem, std::string text, UserFileProblem kind) {
  error = std::move(text);
  problem = kind;
  return false;
}

bool Check(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error,
           UserFileProblem& problem) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    return Fail(error, problem, "no such file", UserFileProblem::Missing);
  }
  if (ec) return Fail(error, problem, "cannot be read (" + ec.message() + ")", UserFileProblem::Unreadable);
  if (fs::is_directory(status)) return Fail(error, problem, "is a directory", UserFileProblem::Directory);
  if (!fs::is_regular_file(status)) {
    return Fail(error, problem, "is not a regular file", UserFileProblem::NotRegularFile);
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return Fail(error, problem, "cannot be read (" + ec.message() + ")", UserFileProblem::Unreadable);
  if (size > maxBytes) {
    return Fail(error, problem, "is larger than " + SizeText(maxBytes), UserFileProblem::TooLarge);
  }
  problem = UserFileProblem::None;
  return true;
}

}  // namespace

bool CheckUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error) {
  UserFileProblem problem = UserFileProblem::None;
  return Check(path, maxBytes, error, problem);
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error) {
  UserFileProblem problem = UserFileProblem::None;
  return ReadUserFile(path, maxBytes, error, problem);
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error, UserFileProblem& problem) {
  if (!Check(path, maxBytes, error, problem)) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    Fail(error, problem, std::string("cannot be read (") + std::strerror(errno) + ")",
         UserFileProblem::Unreadable);
    return std::nullopt;
  }
  // The size was checked, but the file may have changed since: read one byte
  // past the limit at most, to tell a file that grew from one that fits.
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= maxBytes) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uintmax_t>(sizeof chunk, maxBytes + 1 - static_cast<std::uintmax_t>(bytes.size())));
    const std::size_t got = std::fread(chunk, 1, want, file.get());
    bytes.append(chunk, got);
    if (got < want) break;
  }
  if (std::ferror(file.get()) != 0) {
    Fail(error, problem, "cannot be read (read error)", UserFileProblem::Unreadable);
    return std::nullopt;
  }
  if (bytes.size() > maxBytes) {
    Fail(error, problem, "is larger than " + SizeText(maxBytes), UserFileProblem::TooLarge);
    return std::nullopt;
  }
  error.clear();
  problem = UserFileProblem::None;
  return bytes;
}

}  // namespace platform
