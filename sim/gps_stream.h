#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>

namespace sim {

// The GPS receiver's output stream, carried in bytes 3..length-1 of the input
// reports with bit 7 of byte 2 set.
//
// PLACEHOLDER for a later task: the UBX messages at the rates set by CFG-MSG
// (command 8) and the replay of a UBX capture (DeviceConfig::ubxReplayFile)
// are produced here. Until then the receiver is silent: Fill returns 0, and
// the input reports carry status bytes only, bit 7 clear.
class GpsStream {
 public:
  using MessageRates = std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>;

  void SetReplayFile(std::string path) { m_replayFile = std::move(path); }
  const std::string& ReplayFile() const { return m_replayFile; }

  // Writes the stream bytes due in the input report emitted at `at` into `out`
  // (room for length - 3 bytes) and returns how many it wrote. A report that
  // gets any byte is sent with bit 7 set, and all of its bytes 3.. count as
  // stream bytes (there is no count field), so a short fill is padded with
  // zeros that a UBX parser skips while it hunts for the sync byte 0xB5.
  std::size_t Fill(std::span<std::uint8_t> out, std::chrono::microseconds at, const MessageRates& rates) {
    (void)out;
    (void)at;
    (void)rates;
    return 0;
  }

 private:
  std::string m_replayFile;
};

}  // namespace sim
