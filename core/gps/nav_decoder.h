#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/gps/ubx_parser.h"
#include "core/gps/utc_time.h"

namespace core::gps {

// What each of the four navigation messages asks the window to show or do.
// Every decoder reads only the fields it needs and refuses a payload too
// short to hold them.

// NAV-PVT (0x01 0x07).
struct PvtUpdate {
  std::string position;  // caption of Label12
  std::string utc;       // caption of Label13
  std::string mapUrl;
  std::uint8_t fixType = 0;  // 0 no fix, 1 dead reckoning, 2 2D, 3 3D, 4 GNSS and dead reckoning, 5 time only
  std::uint8_t satellitesUsed = 0;
  std::int32_t latitude = 0;         // 1e-7 degrees
  std::int32_t longitude = 0;        // 1e-7 degrees
  std::int32_t height = 0;           // mm above the ellipsoid
  bool timeKnown = false;            // validity bits 0, 1 and 2 all set
  std::optional<UtcTime> clockTime;  // the time the clock is set to when asked; none unless
                                     // timeKnown and the fields with the rounded milliseconds
                                     // form a calendar time (UnixMicroseconds)
};

// NAV-TIMEUTC (0x01 0x21): the time the clock is set to, unasked, when UTC is
// valid, the message lies within half a millisecond of a whole second and its
// fields form a calendar time.
struct TimeUtcUpdate {
  std::optional<UtcTime> clockTime;
};

// NAV-CLOCK (0x01 0x22).
struct ClockReading {
  std::int32_t drift = 0;      // ns/s
  std::uint32_t accuracy = 0;  // frequency accuracy estimate, ps/s
};

// One chart bar of NAV-SVINFO (0x01 0x30).
struct SatelliteBar {
  std::uint8_t channel = 0;
  std::uint8_t cno = 0;  // dB-Hz
  bool used = false;

  friend bool operator==(const SatelliteBar&, const SatelliteBar&) = default;
};
struct SatelliteBars {
  std::vector<SatelliteBar> bars;  // in message order: entries above 0 degrees on channels 0..31
};

// A message of the four whose payload is shorter than its fields need.
struct ShortPayload {
  std::size_t length = 0;
  std::size_t needed = 0;
};

using GpsEvent =
    std::variant<std::monostate, PvtUpdate, TimeUtcUpdate, ClockReading, SatelliteBars, ShortPayload>;

struct DecodeOptions {
  char decimalSeparator = '.';  // the user's, for the position caption
  std::string_view mapHost = "www.google.com";
};

std::variant<PvtUpdate, ShortPayload> DecodeNavPvt(std::span<const std::uint8_t> payload,
                                                   const DecodeOptions& options);
std::variant<TimeUtcUpdate, ShortPayload> DecodeNavTimeUtc(std::span<const std::uint8_t> payload);
std::variant<ClockReading, ShortPayload> DecodeNavClock(std::span<const std::uint8_t> payload);
std::variant<SatelliteBars, ShortPayload> DecodeNavSvInfo(std::span<const std::uint8_t> payload);

// The web map's search address for a position in 1e-7 degrees, with "." as
// the decimal point whatever the locale.
std::string MapUrl(std::string_view host, std::int32_t latitude, std::int32_t longitude);

}  // namespace core::gps
