#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Payloads of the settings commands. Each payload starts at report byte 2,
// right after the command code, as DeviceLink::SendCommand takes it.
namespace core::settings {

// OutputEnable (1): byte 2 = 3 when the output is on, 0 when off.
std::array<std::uint8_t, 1> OutputEnablePayload(bool checked);

// BlinkLed (2): byte 2 alternates 1 (start blinking), 0 (stop) per click. The
// device's own state is unknown, so every settings read resets the toggle and
// the next click asks for blinking to start.
class LedBlinkToggle {
 public:
  // Payload of the next click; the toggle flips whether or not the send works.
  std::array<std::uint8_t, 1> NextPayload();
  void Reset() { m_blinking = false; }
  // Payload asking for blinking on or off outright; the next click asks for the other.
  std::array<std::uint8_t, 1> Request(bool blinking) {
    m_blinking = blinking;
    return {static_cast<std::uint8_t>(blinking ? 1 : 0)};
  }
  bool Blinking() const { return m_blinking; }

 private:
  bool m_blinking = false;
};

// DriveStrength (3): byte 2 = the Enc1 entry index 0..3. std::nullopt when no
// entry is selected (index outside 0..3): nothing is sent.
std::optional<std::array<std::uint8_t, 1>> DriveStrengthPayload(int enc1Entry);

// RegisterWrite (5): byte 2 = register, byte 3 = value.
std::array<std::uint8_t, 2> RegisterWritePayload(std::uint8_t reg, std::uint8_t value);

// GpsMessage (8): a UBX CFG-MSG message without sync characters and checksum.
//   report byte 2      0x06, class CFG
//   report byte 3      0x01, id MSG
//   report bytes 4..5  8, payload length (LE)
//   report byte 6      message class
//   report byte 7      message id
//   report byte 8      rate on port 0 (one message per `rate` solutions; 0 = off)
//   report bytes 9..13 0, rates on the other five ports
std::array<std::uint8_t, 12> GpsMessagePayload(std::uint8_t messageClass, std::uint8_t messageId,
                                               std::uint8_t rate);

// TimecodeSettings (15): byte 2 = (frame-rate entry + 128 x on) mod 256,
// byte 3 = the time-zone byte of the TimezoneOffset entry (quarter hours
// modulo 96). The device returns these as settings bytes 40 and 41.
// std::nullopt when either list has no entry selected: nothing is sent.
std::optional<std::array<std::uint8_t, 2>> TimecodeSettingsPayload(bool timecodeOn, int framerateEntry,
                                                                   int timezoneEntry);

}  // namespace core::settings
