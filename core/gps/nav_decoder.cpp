/*
 * Decodes four receiver messages from raw payloads into values and captions. Each decoder first
 * compares the payload's size with what it needs and returns ShortPayload if it falls short; the
 * field reads after that rely on the test. Coordinates stay integers until Decimal writes them
 * out, with the user's separator in the caption and a point in the map address. Nothing is kept
 * between calls.
 */
#include "core/gps/nav_decoder.h"

#include <cstdio>

#include "core/link/little_endian.h"

namespace core::gps {
namespace {

// The payload's fields are little-endian, as the device's own.
std::uint16_t U16(std::span<const std::uint8_t> p, std::size_t at) {
  return static_cast<std::uint16_t>(link::GetLittleEndian(p, at, 2));
}
std::uint32_t U32(std::span<const std::uint8_t> p, std::size_t at) {
  return link::GetLittleEndian(p, at, 4);
}
std::int32_t I32(std::span<const std::uint8_t> p, std::size_t at) {
  // Reads the 32 bits as two's complement: 0xFFFFFFFF becomes -1.
  return static_cast<std::int32_t>(U32(p, at));
}

// `value` in units of 10^-digits as a decimal text with exactly `digits`
// decimals, or, with `trim`, without trailing zeros or a trailing separator.
// Exact: the receiver's fixed-point fields are never taken through a double.
std::string Decimal(std::int64_t value, int digits, char separator, bool trim) {
  std::int64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  // Negated as unsigned, since negating the lowest int64 would overflow.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The sign comes from value and not from the quotient: -5000000 with 7 digits has quotient 0 and
  // must still read -0.5000000.
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / static_cast<std::uint64_t>(scale));
  std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
  // Restores leading zeros lost in the remainder: 105 with 2 digits leaves "5", which must become
  // "05" for 1.05. digits must be at least 1, as the remainder has at least one character.
  fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
  if (trim) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  // If trim took every decimal, the separator goes as well: 120000000 with 7 digits gives "12".
  if (!fraction.empty()) text += separator + fraction;
  return text;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// NAV-PVT: validity bits 0 (date), 1 (time) and 2 (fully resolved).
constexpr std::uint8_t kPvtTimeKnown = 0x07;
// NAV-TIMEUTC: validity bit 2, UTC valid.
constexpr std::uint8_t kTimeUtcValid = 0x04;
// Milliseconds the clock is set to from NAV-TIMEUTC.
constexpr int kTimeUtcMilliseconds = 30;
// NAV-SVINFO entries.
constexpr std::size_t kSvInfoHeader = 8;
constexpr std::size_t kSvInfoEntry = 12;
constexpr std::uint8_t kChartChannels = 32;

// Nearest whole millisecond of a fraction in ns, ties to even; a negative
// fraction counts as 0.
int RoundedMilliseconds(std::int32_t nanoseconds) {
  if (nanoseconds <= 0) return 0;
  const std::int64_t whole = nanoseconds / 1'000'000;
  const std::int64_t rest = nanoseconds % 1'000'000;
  // A tie goes to the even neighbour: 2,500,000 ns gives 2 and 3,500,000 ns gives 4. From
  // 999,500,000 ns on, the result is 1000 or more.
  const bool up = rest > 500'000 || (rest == 500'000 && whole % 2 == 1);
  return static_cast<int>(whole + (up ? 1 : 0));
}

}  // namespace

std::string MapUrl(std::string_view host, std::int32_t latitude, std::int32_t longitude) {
  // For 485000000 and -1225000000 the query is 48.5,-122.5; the comma parts the two numbers, so it
  // cannot serve as decimal separator.
  return "https://" + std::string(host) + "/maps/search/?api=1&query=" + Decimal(latitude, 7, '.', true) +
         "," + Decimal(longitude, 7, '.', true);
}

std::variant<PvtUpdate, ShortPayload> DecodeNavPvt(std::span<const std::uint8_t> p,
                                                   const DecodeOptions& options) {
  // The last field read, the height, ends at byte 35; longer payloads are accepted and the rest
  // ignored.
  constexpr std::size_t kNeeded = 36;
  if (p.size() < kNeeded) return ShortPayload{p.size(), kNeeded};
  // Filled in before the validity bits are checked, so it must not be used outside the timeKnown
  // branch below.
  const UtcTime time{U16(p, 4), p[6], p[7], p[8], p[9], p[10], RoundedMilliseconds(I32(p, 16))};
  const std::int32_t longitude = I32(p, 24);
  const std::int32_t latitude = I32(p, 28);
  const std::int32_t height = I32(p, 32);
  const char sep = options.decimalSeparator;

  PvtUpdate update;
  update.fixType = p[20];
  update.satellitesUsed = p[23];
  update.latitude = latitude;
  update.longitude = longitude;
  update.height = height;
  update.position = "Position: " + Decimal(latitude, 7, sep, false) + ", " +
                    Decimal(longitude, 7, sep, false) + ", " + Decimal(height, 3, sep, false);
  update.mapUrl = MapUrl(options.mapHost, latitude, longitude);
  // Compared with the whole mask, because a plain non-zero test would accept a single bit: 0x03,
  // date and time without full resolution, counts as unknown.
  update.timeKnown = (p[11] & kPvtTimeKnown) == kPvtTimeKnown;
  if (update.timeKnown) {
    update.utc = "UTC: " + std::to_string(time.year) + "." + TwoDigits(time.month) + "." +
                 TwoDigits(time.day) + " " + TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" +
                 TwoDigits(time.second);
    // The caption shows the fields as received, but setting the clock needs a real calendar time,
    // so clockTime can be empty while timeKnown is true.
    if (UnixMicroseconds(time)) update.clockTime = time;
  } else {
    update.utc = "UTC: unknown";
  }
  return update;
}

std::variant<TimeUtcUpdate, ShortPayload> DecodeNavTimeUtc(std::span<const std::uint8_t> p) {
  constexpr std::size_t kNeeded = 20;
  if (p.size() < kNeeded) return ShortPayload{p.size(), kNeeded};
  TimeUtcUpdate update;
  // Without valid UTC the result is an update with no clockTime, not a ShortPayload, because the
  // payload itself was long enough.
  if ((p[19] & kTimeUtcValid) == 0) return update;
  // floor((ns + 500,000) / 1,000,000) is 0 exactly for -500,000 <= ns < 500,000.
  const std::int64_t nanoseconds = I32(p, 8);
  const UtcTime time{U16(p, 12), p[14], p[15], p[16], p[17], p[18], kTimeUtcMilliseconds};
  // Messages away from a whole second are passed over, since the milliseconds in time are fixed
  // and not taken from nanoseconds.
  if (nanoseconds >= -500'000 && nanoseconds < 500'000 && UnixMicroseconds(time)) update.clockTime = time;
  return update;
}

std::variant<ClockReading, ShortPayload> DecodeNavClock(std::span<const std::uint8_t> p) {
  constexpr std::size_t kNeeded = 20;
  if (p.size() < kNeeded) return ShortPayload{p.size(), kNeeded};
  return ClockReading{I32(p, 8), U32(p, 16)};
}

std::variant<SatelliteBars, ShortPayload> DecodeNavSvInfo(std::span<const std::uint8_t> p) {
  if (p.size() < kSvInfoHeader) return ShortPayload{p.size(), kSvInfoHeader};
  const std::size_t count = p[4];
  // The size is checked in two steps because the entry count is itself in the payload: 3 entries
  // need 8 + 12 * 3 = 44 bytes.
  const std::size_t needed = kSvInfoHeader + kSvInfoEntry * count;
  if (p.size() < needed) return ShortPayload{p.size(), needed};
  SatelliteBars result;
  for (std::size_t j = 0; j < count; ++j) {
    const auto entry = p.subspan(kSvInfoHeader + kSvInfoEntry * j, kSvInfoEntry);
    const std::uint8_t channel = entry[0];
    const std::uint8_t cno = entry[4];
    // Elevation is a signed byte: 0xFB is -5 degrees, which read as unsigned would pass the test
    // below as 251.
    const auto elevation = static_cast<std::int8_t>(entry[5]);
    if (elevation <= 0 || channel >= kChartChannels) continue;
    // A satellite without signal does not count as used, even with its flag bit set.
    result.bars.push_back({channel, cno, (entry[2] & 0x01) != 0 && cno != 0});
  }
  return result;
}

}  // namespace core::gps
