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
// With a replay file the stream is that file's bytes instead, from the start
// again after the end; CFG-MSG changes nothing then. A capture carries no
// pace of its own, so the replay takes one of two:
//
// - About 2000 bytes a second (without a pace in solutions): a report wholly
//   filled whenever that many bytes are due, the others without stream bytes.
// - N navigation solutions a second (0.1 to 50, the limits below): the
//   capture is cut into epochs at its NAV-PVT frames (sim/capture_epochs.h),
//   each the bytes from one NAV-PVT up to the next, and one epoch is due
//   every 1/N s from the first report on. The bytes before the first NAV-PVT
//   go with the first epoch. The file's end is no boundary: at the wrap the
//   last epoch runs on into the bytes before the first NAV-PVT, which starts
//   the next epoch, as in the first pass.
//   A report takes every due byte it has room for: an epoch longer than a
//   report goes out in the reports that follow, and a report that ends an
//   epoch before the next is due is padded, so the zeros only ever fall
//   right before a NAV-PVT frame, between frames.
//   When epochs are due faster than the reports carry them, the pace falls
//   behind, bytes are never dropped or reordered: an epoch starts only once
//   what is left of those before it fits in the report, so every report is
//   full. Epoch k + 1 is due 1/N s after epoch k was due, or as soon as
//   epoch k started if that was later: one late epoch (a long one) is made up
//   by those after it, but a longer lag, or a silence while no handle is
//   open, is never made up in a burst; at most one due epoch waits to
//   start.
//   A capture without a NAV-PVT leaves the stream silent (the simulation
//   file's loader refuses one).
class GpsStream {
 public:
  using MessageRates = std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>;

  static constexpr std::size_t kReplayBytesPerSecond = 2000;
  // From an epoch in 10 s to the fastest receivers; an input report goes every
  // 10 ms, so at 50 each epoch still has two reports.
  static constexpr double kMinReplaySolutionsPerSecond = 0.1;
  static constexpr double kMaxReplaySolutionsPerSecond = 50;
  // Bytes the receiver holds for sending; a message that would not fit is lost.
  static constexpr std::size_t kTransmitBuffer = 4096;

  void SetReceiver(const GpsReceiverConfig& config) { m_receiver = GpsReceiver(config); }
  // The clock's time at which the receiver's device time is 0 (when the
  // device was added to the bus).
  void SetTimeOrigin(std::chrono::microseconds origin) { m_origin = origin; }
  // Loads the capture at once, to be paced at `solutionsPerSecond` epochs
  // (none: at the byte pace); an unreadable file leaves the stream silent.
  void SetReplayFile(std::string path, std::optional<double> solutionsPerSecond);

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
  std::size_t ReplayEpochs(std::span<std::uint8_t> out, std::chrono::microseconds at);
  // Copies the capture's next bytes into `out`, from the start after the end.
  void CopyReplay(std::span<std::uint8_t> out);
  // The time epoch `k` since m_replayStart is due.
  std::chrono::microseconds EpochDue(std::uint64_t k) const;
  // Where the first `epochs` epochs end, in bytes of the stream since its start.
  std::uint64_t EpochsEnd(std::uint64_t epochs) const;

  GpsReceiver m_receiver;
  std::chrono::microseconds m_origin{0};
  std::string m_replayFile;
  std::vector<std::uint8_t> m_replay;
  std::size_t m_replayNext = 0;
  // The time the pace counts from: the first report (an epoch replay that
  // falls behind moves it on).
  std::optional<std::chrono::microseconds> m_replayStart;
  std::uint64_t m_replaySent = 0;
  std::optional<double> m_solutionsPerSecond;
  std::vector<std::size_t> m_epochStarts;  // the capture's NAV-PVT offsets
  std::uint64_t m_epochsStarted = 0;
  std::uint64_t m_epochsSinceStart = 0;  // since m_replayStart
  std::optional<std::int64_t> m_lastSolution;
  std::deque<std::uint8_t> m_pending;
};

}  // namespace sim
