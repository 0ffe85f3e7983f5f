/*
 * Picks checksum-valid frames out of a byte stream with a state machine that keeps its place
 * between calls, so a frame may arrive in pieces. The one-byte Feed holds the rules; the span Feed
 * follows them but does the search for a frame start and the payload in bulk. Both work on the
 * same members. A message's payload points into m_payload, so it must be used or copied before
 * more bytes are fed.
 */
#include "core/gps/ubx_parser.h"

#include <algorithm>

namespace core::gps {
namespace {

constexpr std::uint8_t kSync1 = 0xB5;
constexpr std::uint8_t kSync2 = 0x62;
// Never a class, id or high length byte of a frame the parser takes.
constexpr std::uint8_t kRejected = 0xFF;

}  // namespace

void UbxParser::AddToChecksum(std::uint8_t byte) {
  // B adds up the running values of A, so it also depends on the order of the bytes. For 01 07, A
  // is 08 and B is 01 + 08 = 09; both wrap at 256.
  m_checksumA = static_cast<std::uint8_t>(m_checksumA + byte);
  m_checksumB = static_cast<std::uint8_t>(m_checksumB + m_checksumA);
}

std::optional<UbxMessage> UbxParser::Feed(std::uint8_t byte) {
  switch (m_state) {
    case State::WaitSync1:
      if (byte == kSync1) m_state = State::WaitSync2;
      return std::nullopt;
    case State::WaitSync2:
      if (byte == kSync2) {
        // The sums start here because the two sync bytes are not part of the checksum.
        m_checksumA = 0;
        m_checksumB = 0;
        m_state = State::ReadClass;
      } else {
        m_state = State::WaitSync1;  // 0xB5 too: B5 B5 62 starts no frame
      }
      return std::nullopt;
    case State::ReadClass:
      // Leaving the switch drops the frame through the reset at the end; the byte itself is not
      // tried again as a sync byte.
      if (byte == kRejected) break;
      AddToChecksum(byte);
      m_class = byte;
      m_state = State::ReadId;
      return std::nullopt;
    case State::ReadId:
      if (byte == kRejected) break;
      AddToChecksum(byte);
      m_id = byte;
      m_state = State::ReadLengthLow;
      return std::nullopt;
    case State::ReadLengthLow:
      AddToChecksum(byte);  // 0xFF is a valid low length byte
      m_length = byte;
      m_state = State::ReadLengthHigh;
      return std::nullopt;
    case State::ReadLengthHigh:
      // 0x80 and above would make the signed length negative.
      if (byte >= 0x80) break;
      AddToChecksum(byte);
      m_length = static_cast<std::uint16_t>(m_length | (byte << 8));
      m_index = 0;
      // An empty payload must skip ReadPayload, which would store the first checksum byte as data.
      m_state = m_length == 0 ? State::ReadChecksumA : State::ReadPayload;
      return std::nullopt;
    case State::ReadPayload:
      AddToChecksum(byte);
      m_payload[m_index] = byte;
      ++m_index;
      if (m_index == m_length) m_state = State::ReadChecksumA;
      return std::nullopt;
    case State::ReadChecksumA:
      if (byte != m_checksumA) break;
      m_state = State::ReadChecksumB;
      return std::nullopt;
    case State::ReadChecksumB:
      // Reset first, so the next frame can start whether or not this byte matches.
      m_state = State::WaitSync1;
      if (byte != m_checksumB) return std::nullopt;
      return UbxMessage{m_class, m_id, std::span<const std::uint8_t>(m_payload.data(), m_length), m_checksumA,
                        m_checksumB};
  }
  m_state = State::WaitSync1;
  return std::nullopt;
}

std::optional<UbxMessage> UbxParser::Feed(std::span<const std::uint8_t> bytes, std::size_t& taken) {
  taken = 0;
  while (taken < bytes.size()) {
    if (m_state == State::WaitSync1) {
      // Jumps to the next 0xB5, as the one-byte Feed would ignore the bytes before it.
      taken = static_cast<std::size_t>(
          std::find(bytes.begin() + static_cast<std::ptrdiff_t>(taken), bytes.end(), kSync1) - bytes.begin());
      if (taken == bytes.size()) break;
    }
    if (m_state == State::ReadPayload) {
      // Limited by both sides: with 300 bytes expected, 100 stored and 50 left in the input, run
      // is 50 and the state stays for the next call.
      const std::size_t run = std::min<std::size_t>(m_length - m_index, bytes.size() - taken);
      const std::span<const std::uint8_t> piece = bytes.subspan(taken, run);
      std::copy(piece.begin(), piece.end(), m_payload.begin() + m_index);
      // The same sums as AddToChecksum, in locals that are written back below; a change to one
      // must be made in both.
      std::uint8_t a = m_checksumA;
      std::uint8_t b = m_checksumB;
      for (const std::uint8_t byte : piece) {
        a = static_cast<std::uint8_t>(a + byte);
        b = static_cast<std::uint8_t>(b + a);
      }
      m_checksumA = a;
      m_checksumB = b;
      m_index = static_cast<std::uint16_t>(m_index + run);
      taken += run;
      if (m_index == m_length) m_state = State::ReadChecksumA;
      continue;
    }
    // taken moves on before the return, so the caller resumes right behind the frame and calls
    // again for the rest; nullopt means the input is used up.
    if (auto message = Feed(bytes[taken++])) return message;
  }
  return std::nullopt;
}

}  // namespace core::gps
