#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace core::gps {

// One checksum-valid UBX frame: class, id and payload. The payload views the
// parser's buffer and stays valid until the parser's next Feed.
struct UbxMessage {
  std::uint8_t messageClass = 0;
  std::uint8_t id = 0;
  std::span<const std::uint8_t> payload;
  std::uint8_t checksumA = 0;  // the frame's two checksum bytes, as received
  std::uint8_t checksumB = 0;
};

// The UBX frame parser: sync 0xB5 0x62, class, id, 16-bit little-endian
// length, payload, and the 8-bit Fletcher checksum over class to payload.
// Fed a byte or a run of bytes at a time; works on a fixed buffer and
// allocates nothing. Any transition not listed in Feed returns to WaitSync1,
// so the parser hunts for the next 0xB5 after a bad frame.
class UbxParser {
 public:
  enum class State : std::uint8_t {
    WaitSync1 = 0,
    WaitSync2 = 1,
    ReadClass = 2,
    ReadId = 3,
    ReadLengthLow = 4,
    ReadLengthHigh = 5,
    ReadPayload = 6,
    ReadChecksumA = 7,
    ReadChecksumB = 8,
  };

  // The length is held as a signed 16-bit value: a high length byte from
  // 0x80 up (0xFF included) declares a frame this parser drops.
  static constexpr std::size_t kMaxPayload = 0x7FFF;

  // Advances by one byte; returns the message when `byte` completes a frame
  // whose checksum is right.
  std::optional<UbxMessage> Feed(std::uint8_t byte);
  // Feed of each byte of `bytes` in turn, up to the first that completes a
  // frame whose checksum is right: returns that message, and in `taken` how
  // many bytes it took (all of them when none completes a frame). A payload
  // is copied, and bytes before a frame's start are passed over, in one
  // loop each rather than one call per byte.
  std::optional<UbxMessage> Feed(std::span<const std::uint8_t> bytes, std::size_t& taken);

  State CurrentState() const { return m_state; }
  // Back to hunting for a frame start; the buffer keeps its bytes.
  void Reset() { m_state = State::WaitSync1; }

 private:
  void AddToChecksum(std::uint8_t byte);

  State m_state = State::WaitSync1;
  std::uint8_t m_class = 0;
  std::uint8_t m_id = 0;
  std::uint16_t m_length = 0;
  std::uint16_t m_index = 0;
  std::uint8_t m_checksumA = 0;
  std::uint8_t m_checksumB = 0;
  // Only the bytes of the frame in hand are ever read, so it is left as it
  // comes: zeroing 32 KiB would touch 8 pages at every start of a decode.
  std::array<std::uint8_t, kMaxPayload> m_payload;
};

}  // namespace core::gps
