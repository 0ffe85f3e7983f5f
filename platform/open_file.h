#pragma once

#include <cstdio>
#include <filesystem>

namespace platform {

// std::fopen for a path: its bytes on POSIX systems, its UTF-16 on Windows
// (_wfopen), so that any name the path holds opens. Null with errno set when
// it cannot be opened.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace platform
