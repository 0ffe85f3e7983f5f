#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core::gps {

// A UTC time as the receiver reports it, to the millisecond.
struct UtcTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const UtcTime&, const UtcTime&) = default;
};

// Microseconds since 1970-01-01 00:00:00 UTC; nullopt for a time that is no
// calendar time (month 13, 31 April, hour 24, second 60, millisecond 1000,
// year 65535 ...), which the clock is never set to and the decoder never
// offers as a clock time.
std::optional<std::int64_t> UnixMicroseconds(const UtcTime& time);

// "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string IsoText(const UtcTime& time);

}  // namespace core::gps
