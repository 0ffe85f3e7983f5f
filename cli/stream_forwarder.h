#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/gps/clock_drift.h"
#include "core/gps/ubx_parser.h"

namespace cli {

// What one read of input reports gives the GPS bridge.
struct ForwardedRead {
  std::vector<std::uint8_t> frames;  // every checksum-valid UBX frame, whole, unchanged and in order
  std::vector<std::int16_t> drifts;  // command-11 values to send, in order, as the window sends them
};

// The receiver's stream as the window's poller takes it: the stream bytes of
// each whole report with bit 7 of byte 2 set through the UBX parser; each
// frame that passes is handed on whole, and its NAV-CLOCK readings go
// through the window's drift rule. Bytes outside valid frames go nowhere.
class StreamForwarder {
 public:
  StreamForwarder();

  ForwardedRead Feed(std::span<const std::uint8_t> read, std::size_t reportLength, bool connected);

 private:
  std::unique_ptr<core::gps::UbxParser> m_parser;  // 32 KiB: off the stack
  core::gps::ClockDriftFollower m_drift;
};

}  // namespace cli
