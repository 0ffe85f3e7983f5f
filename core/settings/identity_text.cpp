/*
 * Formats the device's identity strings and version number as display captions, writing the
 * version's low byte through a digit table.
 */
#include "core/settings/identity_text.h"

namespace core::settings {

std::string ManufacturerCaption(std::string_view manufacturer) {
  return " " + std::string(manufacturer);
}

std::string ProductCaption(std::string_view product) {
  return " " + std::string(product);
}

std::string VersionCaption(std::uint16_t versionNumber) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const unsigned high = versionNumber >> 8;
  const unsigned low = versionNumber & 0xFFu;
  std::string text = " " + std::to_string(high) + ".";
  // Only a zero upper digit is dropped: 0x0105 gives " 1.5", 0x0110 gives " 1.10".
  if (low >= 0x10) text.push_back(kHexDigits[low >> 4]);
  text.push_back(kHexDigits[low & 0x0Fu]);
  return text;
}

}  // namespace core::settings
