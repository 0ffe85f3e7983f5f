/*
 * Holds the one table that ties a message's class and id to its name, rate and decoder. Decoding
 * and naming both look messages up through FindUbxMessage, so they agree on which are known; an
 * unknown one gives an empty result.
 */
#include "core/gps/ubx_messages.h"

#include <algorithm>

namespace core::gps {
namespace {

constexpr std::uint8_t kClassNav = 0x01;

// A decoder's own result as a GpsEvent.
template <typename Decoded>
GpsEvent Widen(Decoded decoded) {
  // A std::variant does not convert to one with more alternatives, so visit unpacks the value held
  // and its type selects the alternative of GpsEvent.
  return std::visit([](auto&& value) -> GpsEvent { return value; }, std::move(decoded));
}

}  // namespace

// Lambdas without captures convert to the decode pointer and give the decoders one signature,
// though DecodeNavPvt alone uses the options.
const std::array<UbxMessageKind, 4> kUbxMessages{{
    {"NAV-SVINFO", kClassNav, 0x30, 20,
     [](std::span<const std::uint8_t> payload, const DecodeOptions&) {
       return Widen(DecodeNavSvInfo(payload));
     }},
    {"NAV-CLOCK", kClassNav, 0x22, 20,
     [](std::span<const std::uint8_t> payload, const DecodeOptions&) {
       return Widen(DecodeNavClock(payload));
     }},
    {"NAV-PVT", kClassNav, 0x07, 10,
     [](std::span<const std::uint8_t> payload, const DecodeOptions& options) {
       return Widen(DecodeNavPvt(payload, options));
     }},
    {"NAV-TIMEUTC", kClassNav, 0x21, kRateOff,
     [](std::span<const std::uint8_t> payload, const DecodeOptions&) {
       return Widen(DecodeNavTimeUtc(payload));
     }},
}};

const UbxMessageKind* FindUbxMessage(std::uint8_t messageClass, std::uint8_t id) {
  const auto row = std::find_if(kUbxMessages.begin(), kUbxMessages.end(), [&](const UbxMessageKind& kind) {
    return kind.messageClass == messageClass && kind.id == id;
  });
  // Points into the constant table, so the caller does not own it.
  return row == kUbxMessages.end() ? nullptr : &*row;
}

GpsEvent DecodeGpsMessage(const UbxMessage& message, const DecodeOptions& options) {
  const UbxMessageKind* kind = FindUbxMessage(message.messageClass, message.id);
  return kind ? kind->decode(message.payload, options) : GpsEvent{};
}

std::string_view MessageName(const UbxMessage& message) {
  const UbxMessageKind* kind = FindUbxMessage(message.messageClass, message.id);
  return kind ? kind->name : std::string_view{};
}

}  // namespace core::gps
