#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/gps/nav_decoder.h"

namespace core::gps {

// A receiver message the programs know: its class and id on the wire, its
// name, the rate the status display switches it on at after every settings
// read, and its decoder. Adding a message takes a row here, its decoder and
// event in nav_decoder.h, and a case in each view that visits GpsEvent (a
// view that misses it fails to compile).
struct UbxMessageKind {
  std::string_view name;
  std::uint8_t messageClass = 0;
  std::uint8_t id = 0;
  std::uint8_t rate = 0;  // one message per `rate` navigation solutions; kRateOff: never switched on
  GpsEvent (*decode)(std::span<const std::uint8_t> payload, const DecodeOptions& options) = nullptr;
};

// CFG-MSG's rate that switches a message off (when the window closes).
inline constexpr std::uint8_t kRateOff = 0;

// The messages in the order the settings readback switches them on (and the
// close off). NAV-TIMEUTC is decoded when the receiver sends it, never asked for.
extern const std::array<UbxMessageKind, 4> kUbxMessages;

// The row of a class and id; nullptr for any other message.
const UbxMessageKind* FindUbxMessage(std::uint8_t messageClass, std::uint8_t id);

// Dispatch on class and id through kUbxMessages; any other message gives
// std::monostate.
GpsEvent DecodeGpsMessage(const UbxMessage& message, const DecodeOptions& options);

// The name in kUbxMessages ("NAV-PVT", ...); empty for any other message.
std::string_view MessageName(const UbxMessage& message);

}  // namespace core::gps
