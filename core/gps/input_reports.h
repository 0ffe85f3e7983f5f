#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace core::gps {

// Byte 2 of an input report, GpsStatusFlags.
struct LockStatus {
  bool noGpsSignal = false;  // bit 0
  bool noPllLock = false;    // bit 1

  friend bool operator==(const LockStatus&, const LockStatus&) = default;
};

// The queued input reports of one read, back to back, each `reportLength`
// bytes (the device's input report length, report-ID byte included).
struct InputReports {
  std::span<const std::uint8_t> bytes;
  std::size_t reportLength = 0;
};

inline constexpr std::size_t kStatusFlagsByte = 2;
inline constexpr std::size_t kStreamFirstByte = 3;
inline constexpr std::uint8_t kStreamFlag = 0x80;  // bit 7: bytes 3.. carry GPS stream bytes

// The indicators follow byte 2 of the first report of a read (reports of
// `reportLength` bytes). Reports shorter than 3 bytes have no byte 2, and a
// read shorter than 3 bytes holds none: both leave them as they are (nullopt).
std::optional<LockStatus> LockStatusOf(std::span<const std::uint8_t> read, std::size_t reportLength);

// Calls `feed(bytes)` with bytes 3..length-1 of each whole report of `read`
// (reports back to back, each `reportLength` bytes) whose bit 7 of byte 2 is
// set, in order. A trailing part of a report feeds nothing.
template <typename Feed>
void ForEachStreamChunk(std::span<const std::uint8_t> read, std::size_t reportLength, Feed&& feed) {
  if (reportLength <= kStreamFirstByte) return;
  for (std::size_t start = 0; read.size() - start >= reportLength; start += reportLength) {
    const auto report = read.subspan(start, reportLength);
    if ((report[kStatusFlagsByte] & kStreamFlag) != 0) feed(report.subspan(kStreamFirstByte));
  }
}

}  // namespace core::gps
