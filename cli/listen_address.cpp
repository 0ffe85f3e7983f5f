/*
 * Splits the text at its last colon and checks the two halves, the host first. The first failing
 * check sets `error`, and a success leaves it untouched.
 */
#include "cli/listen_address.h"

#include "cli/terminal_text.h"
#include "platform/tcp_listener.h"

namespace cli {

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
  // The last colon, as an IPv6 address has its own: "[::1]:2947" gives "[::1]" and "2947".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    error = "expected ADDRESS:PORT, e.g. 127.0.0.1:2947";
    return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (host.starts_with('[') && host.ends_with(']')) {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    error = "an IPv6 address goes in brackets, e.g. [::1]:2947";
    return std::nullopt;
  }
  if (host.empty()) {
    error = "no address before the port: give the one to listen on, e.g. 127.0.0.1:2947";
    return std::nullopt;
  }
  if (!platform::IsNumericAddress(std::string(host))) {
    error = "the address must be numeric, an IPv4 one (127.0.0.1) or an IPv6 one in brackets ([::1]), not " +
            TerminalSafe(host);
    return std::nullopt;
  }
  // The length and digit checks come first so that std::stoul cannot throw: it sees at most 99999.
  // "65536" is refused by value, "123456" by length, and "00080" passes as 80.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos ||
      std::stoul(std::string(port)) > 65535) {
    error = "the port must be a number from 0 to 65535";
    return std::nullopt;
  }
  return ListenAddress{std::string(host), static_cast<std::uint16_t>(std::stoul(std::string(port)))};
}

}  // namespace cli
