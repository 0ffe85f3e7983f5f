/*
 * Opens a C stream for a path, widening the mode string character by character where the system
 * wants wide text.
 */
#include "platform/open_file.h"

#include <string>

namespace platform {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::string narrow(mode);
  return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace platform
