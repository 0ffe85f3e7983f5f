#pragma once

#include <string>
#include <string_view>

namespace sim {

// The configured strings are UTF-8; a string descriptor holds UTF-16. A byte
// that does not start a whole sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// The text a program reads from a string descriptor holding `text`
// (hid::TextFromCodeUnits of its UTF-16).
std::string DescriptorText(std::string_view text);

}  // namespace sim
