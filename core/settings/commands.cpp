/*
 * Builds command payloads as fixed-size arrays and sends nothing itself. Builders that take a list
 * index check it and return nullopt when it names no entry; the others accept any argument. Only
 * the LED toggle keeps state between calls.
 */
#include "core/settings/commands.h"

#include "core/settings/fixed_lists.h"

namespace core::settings {

namespace {

constexpr std::uint8_t kOutputOn = 3;
constexpr std::uint8_t kUbxClassCfg = 0x06;
constexpr std::uint8_t kUbxIdMsg = 0x01;
constexpr std::uint8_t kCfgMsgLength = 8;
constexpr int kTimecodeOnBit = 128;

}  // namespace

std::array<std::uint8_t, 1> OutputEnablePayload(bool checked) {
  return {static_cast<std::uint8_t>(checked ? kOutputOn : 0)};
}

std::array<std::uint8_t, 1> LedBlinkToggle::NextPayload() {
  // The request is chosen before the flip, so calls after a reset give 1, 0, 1.
  const std::uint8_t request = m_blinking ? 0 : 1;
  m_blinking = !m_blinking;
  return {request};
}

std::optional<std::array<std::uint8_t, 1>> DriveStrengthPayload(int enc1Entry) {
  if (enc1Entry < 0 || enc1Entry >= static_cast<int>(kEnc1Entries.size())) return std::nullopt;
  return std::array<std::uint8_t, 1>{static_cast<std::uint8_t>(enc1Entry)};
}

std::array<std::uint8_t, 2> RegisterWritePayload(std::uint8_t reg, std::uint8_t value) {
  return {reg, value};
}

std::array<std::uint8_t, 12> GpsMessagePayload(std::uint8_t messageClass, std::uint8_t messageId,
                                               std::uint8_t rate) {
  // The length of 8 counts from messageClass onwards; with the four bytes before it that makes 12.
  return {kUbxClassCfg, kUbxIdMsg, kCfgMsgLength, 0, messageClass, messageId, rate, 0, 0, 0, 0, 0};
}

std::optional<std::array<std::uint8_t, 2>> TimecodeSettingsPayload(bool timecodeOn, int framerateEntry,
                                                                   int timezoneEntry) {
  if (framerateEntry < 0 || framerateEntry >= static_cast<int>(kFramerateEntries.size())) return std::nullopt;
  const auto zone = TimezoneByteFromEntry(timezoneEntry);
  if (!zone) return std::nullopt;
  // Entries end at 2, so bit 7 is free for the on flag: 25 FPS (entry 1) gives 129 with timecode
  // on and 1 with it off.
  const int rateAndOn = (framerateEntry + kTimecodeOnBit * (timecodeOn ? 1 : 0)) % 256;
  return std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(rateAndOn), *zone};
}

}  // namespace core::settings
