/*
 * Reads a user's file into memory under a size limit. CheckUserFile refuses by type and size,
 * using only the file's metadata; ReadUserFile runs it first, then enforces the limit again on the
 * bytes that arrive. Both report failure through an error text without the path, with SizeText
 * wording the limit.
 */
#include "platform/user_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace platform {

// Only exact multiples take a larger unit, so no limit is rounded: 4194304 gives "4 MiB", 1536
// gives "1536 bytes".
std::string SizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKiB = 1024;
  constexpr std::uintmax_t kMiB = 1024 * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool CheckUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, which may be set for a missing file too and would give the vaguer message.
  if (status.type() == fs::file_type::not_found) {
    error = "no such file";
    return false;
  }
  if (ec) {
    error = "cannot be read (" + ec.message() + ")";
    return false;
  }
  if (fs::is_directory(status)) {
    error = "is a directory";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "is not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot be read (" + ec.message() + ")";
    return false;
  }
  if (size > maxBytes) {
    error = "is larger than " + SizeText(maxBytes);
    return false;
  }
  return true;
}

std::optional<std::string> ReadUserFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        std::string& error) {
  if (!CheckUserFile(path, maxBytes, error)) return std::nullopt;
  // The deleter closes the file on every return below.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  // The size was checked, but the file may have changed since: read one byte
  // past the limit at most, to tell a file that grew from one that fits.
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= maxBytes) {
    // With a limit of 100000 the first pass asks for 65536 bytes and the second for 34465, so at
    // most 100001 are read.
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uintmax_t>(sizeof chunk, maxBytes + 1 - static_cast<std::uintmax_t>(bytes.size())));
    const std::size_t got = std::fread(chunk, 1, want, file.get());
    bytes.append(chunk, got);
    // A short count means end of file or an error; ferror below tells which.
    if (got < want) break;
  }
  if (std::ferror(file.get()) != 0) {
    error = "cannot be read (read error)";
    return std::nullopt;
  }
  if (bytes.size() > maxBytes) {
    error = "is larger than " + SizeText(maxBytes);
    return std::nullopt;
  }
  error.clear();
  return bytes;
}

}  // namespace platform
