#pragma once

// Device strings are Latin-1 bytes (a character each, string_rule.h); the
// programs' own text, their command lines and their output, is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace hid {

std::string Utf8FromLatin1(std::string_view latin1);

// The Latin-1 bytes of `utf8`; nullopt when it is not valid UTF-8 or holds a
// character beyond U+00FF, which no device string can hold.
std::optional<std::string> Latin1FromUtf8(std::string_view utf8);

}  // namespace hid
