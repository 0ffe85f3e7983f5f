// `--listen ADDRESS:PORT`: any text is refused with a reason of one line
// without control characters, or gives a numeric IPv4 or IPv6 address (as
// the system's own conversion reads it, every byte of it) and the port
// written after the last colon; written back as "ADDRESS:PORT" or
// "[ADDRESS]:PORT" it reads as the same again.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/listen_address.h"

namespace {

// The whole of `host` is an address for inet_pton; the family, 4 or 6, or 0.
int Family(const std::string& host) {
  if (host.find('\0') != std::string::npos) return 0;
  unsigned char address[16];
  if (inet_pton(AF_INET, host.c_str(), address) == 1) return 4;
  if (inet_pton(AF_INET6, host.c_str(), address) == 1) return 6;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto address = cli::ParseListenAddress(text, error);
  if (!address) {
    if (error.empty()) __builtin_trap();
    for (const char c : error) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();  // one line, no controls
    }
    return 0;
  }
  const int family = Family(address->host);
  if (family == 0) __builtin_trap();
  const std::string_view port = text.substr(text.rfind(':') + 1);
  if (port.empty() || std::stoul(std::string(port)) != address->port) __builtin_trap();
  const std::string again =
      (family == 6 ? "[" + address->host + "]" : address->host) + ":" + std::to_string(address->port);
  std::string againError;
  const auto reread = cli::ParseListenAddress(again, againError);
  if (!reread || reread->host != address->host || reread->port != address->port) __builtin_trap();
  return 0;
}
