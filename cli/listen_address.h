#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// `--listen ADDRESS:PORT`: a numeric IPv4 address ("127.0.0.1:2947") or an
// IPv6 one in brackets ("[::1]:2947"); port 0 lets the system pick one.
struct ListenAddress {
  std::string host;  // without the brackets
  std::uint16_t port = 0;
};

// nullopt with `error` saying what is wrong.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

}  // namespace cli
