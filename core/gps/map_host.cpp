/*
 * Checks a map host by its syntax alone, without a lookup, and gives the text back unchanged, port
 * included.
 */
#include "core/gps/map_host.h"

#include <cctype>

namespace core::gps {
namespace {

bool ValidLabel(std::string_view label) {
  // DNS limits a label to 63 characters.
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  for (const char c : label) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ParseMapHost(std::string_view text) {
  std::string_view host = text;
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    // Five digits keep value below 100,000, so it cannot overflow before the range test.
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
  }
  if (host.empty() || host.size() > 253) return std::nullopt;
  for (std::size_t start = 0;;) {
    const auto dot = host.find('.', start);
    // For the last label dot is npos, and the huge count makes substr take the rest. A dot at the
    // end leaves an empty label, which is refused.
    if (!ValidLabel(host.substr(start, dot - start))) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return std::string(text);
}

}  // namespace core::gps
