// gps-forward: arbitrary bytes as input-report reads through the GPS stream
// and on to the fan-out's readers. Every byte forwarded is part of a whole
// frame with a right checksum, the frames appear in the receiver's stream in
// that order, and each reader gets whole frames of that sequence in order
// (only the end of a session that stopped may be a part of a frame); a TCP
// client that stayed present and was not dropped gets every forwarded byte.
// The frames are checked by a scan of the target's own, not by the parser.
//
// Byte 0 picks the report length (4..128 bytes), byte 1 the fan-out (limit,
// overflow rule, number of readers), bytes 2..9 seed the readers' behaviour
// (how much each write takes, when a reader is absent or gone); the rest is
// cut into reads of three and a half reports each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/fan_out.h"
#include "core/gps/gps_stream.h"
#include "fuzz/fuzz_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Peer = platform::Connection::Peer;

// The length of the whole frame with a right checksum at the start of
// `bytes`; nullopt when there is none.
std::optional<std::size_t> FrameAt(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || bytes[0] != 0xB5 || bytes[1] != 0x62) return std::nullopt;
  const std::size_t payload = bytes[4] | (static_cast<std::size_t>(bytes[5]) << 8);
  const std::size_t length = 8 + payload;
  if (bytes.size() < length) return std::nullopt;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  for (std::size_t i = 2; i < length - 2; ++i) {
    a = static_cast<std::uint8_t>(a + bytes[i]);
    b = static_cast<std::uint8_t>(b + a);
  }
  if (bytes[length - 2] != a || bytes[length - 1] != b) return std::nullopt;
  return length;
}

// `bytes` cut into whole frames; a trailing part that is no whole frame is
// allowed only when `partialEnd`, else (or for bad bytes before it) nullopt.
std::optional<std::vector<Bytes>> Frames(std::span<const std::uint8_t> bytes, bool partialEnd) {
  std::vector<Bytes> frames;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto length = FrameAt(bytes.subspan(at));
    if (!length) break;
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + *length));
    at += *length;
  }
  if (at == bytes.size()) return frames;
  if (!partialEnd) return std::nullopt;
  // The part must be the start of a frame that was sent, which the caller
  // checks against the frames: keep it as one more, shorter "frame".
  frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return frames;
}

// The stream bytes of a read as the report format defines them: bytes
// 3..length-1 of each whole report whose byte 2 has bit 7 set.
void AppendStreamBytes(std::span<const std::uint8_t> read, std::size_t reportLength, Bytes& stream) {
  for (std::size_t at = 0; at + reportLength <= read.size(); at += reportLength) {
    if ((read[at + 2] & 0x80) != 0)
      stream.insert(stream.end(), read.begin() + at + 3, read.begin() + at + reportLength);
  }
}

// A small generator for the readers' behaviour, apart from the stream bytes.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t m_state;
};

struct ReaderLog {
  std::vector<Bytes> sessions;  // what it received while present, a session each
  bool sessionOpen = false;     // the last session has not stopped
  bool everAway = false;        // it was absent or gone at some time
  bool removed = false;         // the fan-out let it go
  bool draining = false;        // at the end: present, takes everything
  Peer peer = Peer::Absent;
};

class FuzzReader final : public platform::Connection {
 public:
  FuzzReader(std::shared_ptr<ReaderLog> log, Dice& dice) : m_log(std::move(log)), m_dice(dice) {}
  ~FuzzReader() override {
    m_log->removed = true;
    m_log->sessionOpen = false;
  }
  std::optional<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    if (m_log->peer == Peer::Gone) return std::nullopt;
    if (m_log->peer != Peer::Present) __builtin_trap();  // nothing is written to nobody
    const std::size_t taken =
        m_log->draining ? bytes.size() : std::min<std::size_t>(bytes.size(), m_dice.Next() % 96);
    m_log->sessions.back().insert(m_log->sessions.back().end(), bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  }
  Peer DiscardInput() override {
    if (m_log->peer != Peer::Gone && !m_log->draining) {
      const auto roll = m_dice.Next() % 16;
      m_log->peer = roll == 0 ? Peer::Gone : roll < 3 ? Peer::Absent : Peer::Present;
    } else if (m_log->draining) {
      m_log->peer = Peer::Present;
    }
    if (m_log->peer != Peer::Present) {
      m_log->everAway = true;
      m_log->sessionOpen = false;
    } else if (!m_log->sessionOpen) {
      m_log->sessions.emplace_back();
      m_log->sessionOpen = true;
    }
    return m_log->peer;
  }
  int WaitFd() const override { return -1; }
  const std::string& Name() const override { return m_name; }

 private:
  std::shared_ptr<ReaderLog> m_log;
  Dice& m_dice;
  std::string m_name = "reader";
};

// `frames` appear in `all` in order, from `from` on; the last may be the start
// of a frame when `partialLast`. Returns where the search ended, or nullopt.
std::optional<std::size_t> InOrder(const std::vector<Bytes>& frames, const std::vector<Bytes>& all,
                                   std::size_t from, bool partialLast) {
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const bool partial = partialLast && k + 1 == frames.size();
    while (from < all.size() &&
           !(partial ? all[from].size() > frames[k].size() &&
                           std::equal(frames[k].begin(), frames[k].end(), all[from].begin())
                     : all[from] == frames[k])) {
      ++from;
    }
    if (from == all.size()) return std::nullopt;
    ++from;
  }
  return from;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzBytes input(data, size);
  const std::size_t reportLength = 4 + input.Take<std::uint8_t>() % 125;
  const auto shape = input.Take<std::uint8_t>();
  Dice dice(input.Take<std::uint64_t>());
  const Bytes rest = input.Bytes(input.Remaining());
  const std::size_t readLength = reportLength * 3 + reportLength / 2;

  const std::size_t limit = 16 + (shape & 0x3Fu) * 32;
  const auto overflow =
      (shape & 0x40u) != 0 ? cli::FanOut::Overflow::DropBytes : cli::FanOut::Overflow::DropReader;
  cli::FanOut fanOut(limit, overflow);
  std::vector<std::shared_ptr<ReaderLog>> logs;
  for (unsigned i = 0; i <= (shape >> 7); ++i) {
    logs.push_back(std::make_shared<ReaderLog>());
    fanOut.Add(std::make_unique<FuzzReader>(logs.back(), dice));
  }

  core::gps::GpsStream gpsStream;
  Bytes stream;
  Bytes forwarded;
  std::vector<Bytes> frames;  // every frame forwarded, in order
  std::size_t streamAt = 0;   // where the next frame forwarded may start
  for (std::size_t at = 0; at < rest.size(); at += readLength) {
    const std::span<const std::uint8_t> read(rest.data() + at, std::min(readLength, rest.size() - at));
    AppendStreamBytes(read, reportLength, stream);
    const core::gps::StreamRead out = gpsStream.Feed({read, reportLength}, (shape & 1u) != 0, {});
    const auto these = Frames(out.frames, false);
    if (!these) __builtin_trap();  // a byte that is no part of a whole valid frame
    for (const Bytes& frame : *these) {
      // The frame was in the stream, whole, after the one before it.
      const auto found = std::search(stream.begin() + static_cast<std::ptrdiff_t>(streamAt), stream.end(),
                                     frame.begin(), frame.end());
      if (found == stream.end()) __builtin_trap();
      streamAt = static_cast<std::size_t>(found - stream.begin()) + frame.size();
      frames.push_back(frame);
    }
    forwarded.insert(forwarded.end(), out.frames.begin(), out.frames.end());
    (void)fanOut.Send(out.frames);
    (void)fanOut.Service();
  }
  for (const auto& log : logs) log->draining = true;
  (void)fanOut.Service();

  for (const auto& log : logs) {
    for (std::size_t s = 0; s < log->sessions.size(); ++s) {
      const bool stopped = s + 1 < log->sessions.size() || !log->sessionOpen;
      const auto got = Frames(log->sessions[s], stopped);
      if (!got) __builtin_trap();
      const bool partialLast = stopped && !got->empty() && !FrameAt(got->back());
      if (!InOrder(*got, frames, 0, partialLast)) __builtin_trap();
    }
    // A reader present from the start to the end, never dropped, missed nothing.
    if (overflow == cli::FanOut::Overflow::DropReader && !log->everAway && !log->removed) {
      if (log->sessions.size() != 1 || log->sessions[0] != forwarded) __builtin_trap();
    }
  }
  return 0;
}
