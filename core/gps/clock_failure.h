#pragma once

#include <string>
#include <string_view>

namespace core::gps {

// Why the system's time service refused to set the clock, for the status
// line, from the D-Bus error name and message of its SetTime call.
std::string ClockFailureReason(std::string_view errorName, std::string_view message);

// The status line's text for a clock that could not be set.
std::string ClockNotSetText(std::string_view reason);

}  // namespace core::gps
