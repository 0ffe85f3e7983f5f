#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// File names travel through the programs as UTF-8 text (the command line,
// the simulation file, messages); these turn them into paths and back. On
// POSIX systems both keep the bytes as they are, whatever they are; on
// Windows the text is UTF-8 and the path UTF-16, so that a name can hold any
// character. (A std::filesystem::path made from a std::string on Windows
// reads it in neither encoding, and its string() fails on a character
// outside Latin-1.)
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8Text(const std::filesystem::path& path);

}  // namespace platform
