#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/gps/clock_drift.h"
#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"
#include "core/gps/ubx_parser.h"

namespace core::gps {

// One message of kUbxMessages in the stream, decoded.
struct StreamMessage {
  GpsEvent event;
  // A NAV-CLOCK reading that the drift rule passes on: command 11's value.
  std::optional<std::int16_t> clockDrift;
};

// What one read of input reports carries.
struct StreamRead {
  std::optional<LockStatus> lockStatus;  // byte 2 of the first report (LockStatusOf)
  std::vector<std::uint8_t> frames;      // every checksum-valid UBX frame, whole, unchanged and in order
  std::vector<StreamMessage> messages;   // the frames of kUbxMessages, decoded, in order
  std::int32_t lastClockDrift = 0;       // the drift rule's last drift after this read
};

// The receiver's stream across reads: the stream bytes of each whole report
// with bit 7 of byte 2 set go through the UBX parser (a frame may span reads);
// each valid frame is kept whole, each known message decoded, and its
// NAV-CLOCK readings go through the drift rule. Bytes outside valid frames
// go nowhere.
class GpsStream {
 public:
  GpsStream();

  // `connected`: whether a device takes the drift (ClockDriftFollower::Follow).
  StreamRead Feed(const InputReports& reports, bool connected, const DecodeOptions& options);

 private:
  std::unique_ptr<UbxParser> m_parser;  // 32 KiB: off the stack
  ClockDriftFollower m_drift;
};

}  // namespace core::gps
