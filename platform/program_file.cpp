/*
 * Asks the system where the running executable lies, turning any failure into nullopt rather than
 * an exception.
 */
#include "platform/program_file.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

std::optional<std::filesystem::path> ProgramFile() {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A name that was cut short reports the full buffer size, so only a smaller length proves it
    // whole; otherwise the buffer doubles and the call repeats.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);  // cut short: a longer buffer
  }
#else
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return self;
#endif
}

}  // namespace platform
