#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/gps_receiver.h"

namespace sim {

// The largest UBX capture a replay (or `decode`) reads.
inline constexpr std::uintmax_t kMaxUbxReplayBytes = 64 * 1024 * 1024;

// The GPS receiver's output stream, carried in bytes 3..length-1 of the input
// reports with bit 7 of byte 2 set.
//
// The synthetic receiver computes 10 navigation solutions a second (at device
// times that are whole multiples of 100 ms) and sends, for solution n, every
// NAV message (NAV-PVT, NAV-TIMEUTC, NAV-CLOCK, NAV-SVINFO) whose CFG-MSG rate
// r on port 0 is not 0 and divides n; rate 0 (or none set) sends nothing.
// With a replay file the stream is that file's bytes instead, at about 2000
// bytes a second (a report wholly filled whenever that many bytes are due,
// the others without stream bytes), from the start again after the end;
// CFG-MSG changes nothing then.
class GpsStream {
 public:
  using MessageRates = std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>;

  static constexpr std::size_t kReplayBytesPerSecond = 2000;
  // Bytes the receiver holds for sending; a message that would not fit is lost.
  static constexpr std::size_t kTransmitBuffer = 4096;

  void SetReceiver(const GpsReceiverConfig& config) { m_receiver = GpsReceiver(config); }
  // The clock's time at which the receiver's device time is 0 (when the
  // device was added to the bus).
  void SetTimeOrigin(std::chrono::microseconds origin) { m_origin = origin; }
  // Loads the capture at once; an unreadable file leaves the stream silent.
  void SetReplayFile(std::string path);
  const std::string& ReplayFile() const { return m_replayFile; }

  // Writes the stream bytes due in the input report emitted at `at` (the
  // clock's time) into `out`
  // (room for length - 3 bytes) and returns how many it wrote. A report that
  // gets any byte is sent with bit 7 set, and all of its bytes 3.. count as
  // stream bytes (there is no count field), so a short fill is padded with
  // zeros, which fall between frames, where a UBX parser skips them.
  std::size_t Fill(std::span<std::uint8_t> out, std::chrono::microseconds at, const MessageRates& rates);

 private:
  void QueueSolutions(std::chrono::microseconds at, const MessageRates& rates);
  std::size_t Replay(std::span<std::uint8_t> out, std::chrono::microseconds at);

  GpsReceiver m_receiver;
  std::chrono::microseconds m_origin{0};
  std::string m_replayFile;
  std::vector<std::uint8_t> m_replay;
  std::size_t m_replayNext = 0;
  std::optional<std::chrono::microseconds> m_replayStart;
  std::uint64_t m_replaySent = 0;
  std::optional<std::int64_t> m_lastSolution;
  std::deque<std::uint8_t> m_pending;
};

}  // namespace sim
