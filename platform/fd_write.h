#pragma once

// One write(2) on a descriptor, as POSIX and the Windows C runtime each spell it.

#include <algorithm>
#include <climits>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

// The count written, or -1 with errno.
inline long long WriteSome(int fd, std::string_view bytes) {
#ifdef _WIN32
  return ::_write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX)));
#else
  return ::write(fd, bytes.data(), bytes.size());
#endif
}

}  // namespace platform
