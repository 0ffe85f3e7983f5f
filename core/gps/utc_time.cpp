#include "core/gps/utc_time.h"

#include <chrono>
#include <cstdio>

namespace core::gps {

std::optional<std::int64_t> UnixMicroseconds(const UtcTime& time) {
  using namespace std::chrono;
  // std::chrono::year holds a short: 65535 would wrap to -1.
  if (time.year < static_cast<int>(year::min()) || time.year > static_cast<int>(year::max()))
    return std::nullopt;
  const year_month_day date{year{time.year}, month{static_cast<unsigned>(time.month)},
                            day{static_cast<unsigned>(time.day)}};
  if (time.month < 1 || time.day < 1 || !date.ok()) return std::nullopt;
  if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
      time.second > 59 || time.millisecond < 0 || time.millisecond > 999) {
    return std::nullopt;
  }
  const auto at = sys_days{date} + hours{time.hour} + minutes{time.minute} + seconds{time.second} +
                  milliseconds{time.millisecond};
  return duration_cast<microseconds>(at.time_since_epoch()).count();
}

std::string IsoText(const UtcTime& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", time.year, time.month, time.day,
                time.hour, time.minute, time.second, time.millisecond);
  return text;
}

}  // namespace core::gps
