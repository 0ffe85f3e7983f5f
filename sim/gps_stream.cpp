#include "sim/gps_stream.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/user_file.h"
#include "platform/utf8_path.h"
#include "sim/capture_epochs.h"
#include "sim/ubx_encoder.h"

namespace sim {
namespace {

using std::chrono::microseconds;
// After a long silence (nobody had the device open) only the last second of
// solutions is still sent.
constexpr std::int64_t kCatchUpSolutions = kSolutionsPerSecond;

}  // namespace

void GpsStream::SetReplayFile(std::string path, std::optional<double> solutionsPerSecond) {
  m_replayFile = std::move(path);
  m_solutionsPerSecond = solutionsPerSecond;
  m_replay.clear();
  m_epochStarts.clear();
  if (m_replayFile.empty()) return;
  // The loader has checked the file; one that changed since reads as nothing.
  std::string error;
  if (const auto bytes =
          platform::ReadUserFile(platform::PathFromUtf8(m_replayFile), kMaxUbxReplayBytes, error)) {
    m_replay.assign(bytes->begin(), bytes->end());
  }
  if (!m_solutionsPerSecond) return;
  m_epochStarts = NavPvtOffsets(m_replay);
  if (m_epochStarts.empty()) m_replay.clear();  // no epoch to pace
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

void GpsStream::CopyReplay(std::span<std::uint8_t> out) {
  for (std::uint8_t& byte : out) {
    byte = m_replay[m_replayNext];
    m_replayNext = (m_replayNext + 1) % m_replay.size();
  }
}

std::size_t GpsStream::Replay(std::span<std::uint8_t> out, microseconds at) {
  if (!m_replayStart) m_replayStart = at;
  const auto due =
      static_cast<std::uint64_t>((at - *m_replayStart).count()) * kReplayBytesPerSecond / 1'000'000;
  // Whole reports only: zero padding inside a frame of the capture would corrupt it.
  if (due < m_replaySent + out.size()) return 0;
  CopyReplay(out);
  // After a long silence the replay goes on from where it was.
  m_replaySent = std::max(m_replaySent + out.size(), due - out.size());
  return out.size();
}

microseconds GpsStream::EpochDue(std::uint64_t k) const {
  // Rounded up: due at the first microsecond at or after k / N s.
  const double offset = std::ceil(static_cast<double>(k) * 1e6 / *m_solutionsPerSecond);
  return *m_replayStart + microseconds(static_cast<std::int64_t>(offset));
}

std::uint64_t GpsStream::EpochsEnd(std::uint64_t epochs) const {
  // Epoch n ends where the NAV-PVT after its own starts: NAV-PVT number n,
  // counted from 0 over the passes.
  if (epochs == 0) return 0;
  const std::uint64_t perPass = m_epochStarts.size();
  return epochs / perPass * m_replay.size() + m_epochStarts[epochs % perPass];
}

std::size_t GpsStream::ReplayEpochs(std::span<std::uint8_t> out, microseconds at) {
  if (!m_replayStart) m_replayStart = at;
  while (at >= EpochDue(m_epochsSinceStart) && EpochsEnd(m_epochsStarted) - m_replaySent < out.size()) {
    ++m_epochsStarted;
    ++m_epochsSinceStart;
    // Started after the next one was due: that one is due now, and the pace
    // counts on from here.
    if (EpochDue(m_epochsSinceStart) < at) {
      m_replayStart = at;
      m_epochsSinceStart = 0;
    }
  }
  const auto count = static_cast<std::size_t>(
      std::min<std::uint64_t>(out.size(), EpochsEnd(m_epochsStarted) - m_replaySent));
  CopyReplay(out.first(count));
  m_replaySent += count;
  return count;
}

std::size_t GpsStream::Fill(std::span<std::uint8_t> out, microseconds at, const MessageRates& rates) {
  if (!m_replay.empty()) return m_solutionsPerSecond ? ReplayEpochs(out, at) : Replay(out, at);
  if (!m_replayFile.empty()) return 0;
  QueueSolutions(at - m_origin, rates);
  const std::size_t count = std::min(out.size(), m_pending.size());
  std::copy_n(m_pending.begin(), count, out.begin());
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

}  // namespace sim
