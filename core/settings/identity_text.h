#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core::settings {

// Captions of the "Hardware details" frame, each with a leading space.
std::string ManufacturerCaption(std::string_view manufacturer);  // lblManuf
std::string ProductCaption(std::string_view product);            // lblProduct

// lblVersion: the high byte of VersionNumber in decimal, ".", the low byte in
// upper-case hexadecimal without leading zero (280 = 0x118 -> " 1.18").
std::string VersionCaption(std::uint16_t versionNumber);

}  // namespace core::settings
