// --map-host: any text is refused, or taken unchanged as a host name of
// labels (1 to 63 letters, digits and inner hyphens) joined by dots, 253
// characters at most, with an optional ":PORT" (1 to 65535), so that
// "https://" + host + "/" is an address with nothing else in its host part.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/gps/map_host.h"

namespace {

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t label = 0;  // characters of the label so far
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (c == '.') {
      if (label == 0 || host[i - 1] == '-') return false;
      label = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) != 0 || (c == '-' && label > 0)) {
      if (++label > 63) return false;
    } else {
      return false;
    }
  }
  return label > 0 && host.back() != '-';
}

bool IsPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto colon = text.find(':');
  const bool valid = colon == std::string_view::npos
                         ? IsHostName(text)
                         : IsHostName(text.substr(0, colon)) && IsPort(text.substr(colon + 1));
  const auto host = core::gps::ParseMapHost(text);
  if (host.has_value() != valid) __builtin_trap();
  if (host && *host != text) __builtin_trap();
  return 0;
}
