#include "cli/pty_link.h"

#include <system_error>

namespace cli {
namespace fs = std::filesystem;

namespace {

// Why `link` may not be replaced; empty when it is a stale link of ours.
std::string InTheWay(const fs::path& link, fs::file_status status) {
  if (!fs::is_symlink(status)) {
    if (fs::is_directory(status)) return "is a directory";
    if (fs::is_regular_file(status)) return "is a file";
    return "exists and is not a link";
  }
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  if (error || !target.string().starts_with(PtyLink::kPtyFolder)) {
    return "is a link to " + target.string() + ", not to a pseudo-terminal of quorvel-cli";
  }
  // Anything but "not there" (it is there, or it cannot be told) keeps the link.
  if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
    return "is a link to " + target.string() +
           ", a pseudo-terminal in use (by another gps-forward?); remove the link if none runs";
  }
  return {};
}

}  // namespace

std::string PtyLink::Problem(const fs::path& link) {
  std::error_code failed;
  const fs::file_status status = fs::symlink_status(link, failed);
  if (failed && failed != std::errc::no_such_file_or_directory)
    return link.string() + ": " + failed.message();
  if (!fs::exists(status)) return {};
  const std::string why = InTheWay(link, status);
  return why.empty() ? std::string() : link.string() + " " + why;
}

std::unique_ptr<PtyLink> PtyLink::Make(const fs::path& link, const fs::path& pty, std::string& error) {
  error = Problem(link);
  if (!error.empty()) return nullptr;
  std::error_code failed;
  if (fs::is_symlink(fs::symlink_status(link, failed))) {
    fs::remove(link, failed);  // the stale link of ours
    if (failed) {
      error = link.string() + ": cannot remove the stale link: " + failed.message();
      return nullptr;
    }
  }
  // Fails rather than overwrites should something have appeared meanwhile.
  fs::create_symlink(pty, link, failed);
  if (failed) {
    error = link.string() + ": cannot make the link: " + failed.message();
    return nullptr;
  }
  return std::unique_ptr<PtyLink>(new PtyLink(link, pty));
}

PtyLink::~PtyLink() {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(m_link, error)) && fs::read_symlink(m_link, error) == m_pty) {
    fs::remove(m_link, error);
  }
}

}  // namespace cli
