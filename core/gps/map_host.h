#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core::gps {

inline constexpr std::string_view kDefaultMapHost = "www.google.com";

// The web map's host as a user sets it: a host name (letters, digits,
// hyphens, dots between labels) with an optional ":port". The address is
// always https, so a scheme, a path or anything else is refused (nullopt).
std::optional<std::string> ParseMapHost(std::string_view text);

}  // namespace core::gps
