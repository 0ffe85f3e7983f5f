#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace cli {

// `--link PATH`: a symbolic link to the bridge's pseudo-terminal, removed
// when the bridge ends.
class PtyLink {
 public:
  // The folder that holds the pseudo-terminals a link of ours points at.
  static constexpr const char* kPtyFolder = "/dev/pts/";

  // Makes `link` point at `pty`. Nothing there: the link is made. A stale
  // link of ours (a symbolic link into kPtyFolder whose pseudo-terminal is
  // gone) is replaced. Anything else is left as it is, and the answer is null
  // with `error` saying what is there.
  static std::unique_ptr<PtyLink> Make(const std::filesystem::path& link, const std::filesystem::path& pty,
                                       std::string& error);
  // Why `link` cannot be made (checked before the pseudo-terminal is, so that
  // a refusal leaves nothing behind); empty when nothing is there or a stale
  // link of ours.
  static std::string Problem(const std::filesystem::path& link);
  // Removes the link, if it still points at the pseudo-terminal.
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

 private:
  PtyLink(std::filesystem::path link, std::filesystem::path pty)
      : m_link(std::move(link)), m_pty(std::move(pty)) {}

  std::filesystem::path m_link;
  std::filesystem::path m_pty;
};

}  // namespace cli
