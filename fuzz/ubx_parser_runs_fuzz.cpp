// libFuzzer target: the UBX parser fed arbitrary bytes in runs, as `decode`
// feeds it, gives the frames that it gives fed a byte at a time, each ending
// at the same byte, and is left in the same state.
//
// Byte 0 picks the length of the runs (1..256); the rest is the stream, so
// that runs and frames end at every offset against each other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/gps/ubx_parser.h"

namespace {

using core::gps::UbxMessage;
using core::gps::UbxParser;

struct FrameEnd {
  std::size_t at;  // the offset after the frame's last byte
  std::uint8_t messageClass, id, checksumA, checksumB;
  std::vector<std::uint8_t> payload;
  friend bool operator==(const FrameEnd&, const FrameEnd&) = default;
};

FrameEnd EndOf(const UbxMessage& message, std::size_t at) {
  return {at,
          message.messageClass,
          message.id,
          message.checksumA,
          message.checksumB,
          std::vector<std::uint8_t>(message.payload.begin(), message.payload.end())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t runLength = 1 + data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const auto byByte = std::make_unique<UbxParser>();
  std::vector<FrameEnd> fromBytes;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (const auto message = byByte->Feed(stream[i])) fromBytes.push_back(EndOf(*message, i + 1));
  }

  const auto inRuns = std::make_unique_for_overwrite<UbxParser>();
  std::vector<FrameEnd> fromRuns;
  for (std::size_t at = 0; at < stream.size();) {
    const auto run = stream.subspan(at, std::min(runLength, stream.size() - at));
    std::size_t taken = 0;
    const auto message = inRuns->Feed(run, taken);
    if (taken == 0 || taken > run.size() || (!message && taken != run.size())) __builtin_trap();
    at += taken;
    if (message) fromRuns.push_back(EndOf(*message, at));
  }

  if (fromRuns != fromBytes || inRuns->CurrentState() != byByte->CurrentState()) __builtin_trap();
  return 0;
}
