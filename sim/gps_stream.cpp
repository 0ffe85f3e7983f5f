#include "sim/gps_stream.h"

#include <algorithm>
#include <iterator>

#include "platform/user_file.h"
#include "platform/utf8_path.h"
#include "sim/ubx_encoder.h"

namespace sim {
namespace {

using std::chrono::microseconds;
// After a long silence (nobody had the device open) only the last second of
// solutions is still sent.
constexpr std::int64_t kCatchUpSolutions = kSolutionsPerSecond;

}  // namespace

void GpsStream::SetReplayFile(std::string path) {
  m_replayFile = std::move(path);
  m_replay.clear();
  if (m_replayFile.empty()) return;
  // The loader has checked the file; one that changed since reads as nothing.
  std::string error;
  if (const auto bytes =
          platform::ReadUserFile(platform::PathFromUtf8(m_replayFile), kMaxUbxReplayBytes, error)) {
    m_replay.assign(bytes->begin(), bytes->end());
  }
}

void GpsStream::QueueSolutions(microseconds at, const MessageRates& rates) {
  const std::int64_t now = m_receiver.SolutionAt(at);
  std::int64_t first = m_lastSolution ? *m_lastSolution + 1 : now;
  first = std::max(first, now - kCatchUpSolutions + 1);
  for (std::int64_t n = first; n <= now; ++n) {
    for (const auto& [message, rate] : rates) {
      if (message.first != kUbxNav || rate == 0 || n % rate != 0) continue;
      const auto payload = m_receiver.Payload(message.second, m_receiver.SolutionTime(n));
      if (payload.empty()) continue;
      const auto frame = UbxFrame(kUbxNav, message.second, payload);
      if (m_pending.size() + frame.size() <= kTransmitBuffer)
        m_pending.insert(m_pending.end(), frame.begin(), frame.end());
    }
  }
  m_lastSolution = now;
}

std::size_t GpsStream::Replay(std::span<std::uint8_t> out, microseconds at) {
  if (!m_replayStart) m_replayStart = at;
  const auto due =
      static_cast<std::uint64_t>((at - *m_replayStart).count()) * kReplayBytesPerSecond / 1'000'000;
  // Whole reports only: zero padding inside a frame of the capture would corrupt it.
  if (due < m_replaySent + out.size()) return 0;
  for (std::uint8_t& byte : out) {
    byte = m_replay[m_replayNext];
    m_replayNext = (m_replayNext + 1) % m_replay.size();
  }
  // After a long silence the replay goes on from where it was.
  m_replaySent = std::max(m_replaySent + out.size(), due - out.size());
  return out.size();
}

std::size_t GpsStream::Fill(std::span<std::uint8_t> out, microseconds at, const MessageRates& rates) {
  if (!m_replay.empty()) return Replay(out, at);
  if (!m_replayFile.empty()) return 0;
  QueueSolutions(at - m_origin, rates);
  const std::size_t count = std::min(out.size(), m_pending.size());
  std::copy_n(m_pending.begin(), count, out.begin());
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

}  // namespace sim
