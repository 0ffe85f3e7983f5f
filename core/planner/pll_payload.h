#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/planner/pll_fields.h"
#include "core/planner/pll_layout.h"

namespace core::planner {

// Payload of the PllSettings command (code 4), i.e. report bytes 2 ... 20,
// laid out by kPllLayout: 24-bit fields hold the three low bytes of a signed
// 32-bit value, 8-bit fields its low byte; payload byte 17 is reserved (0).
using PllPayload = std::array<std::uint8_t, kPllPayloadLength>;

// A built payload, or the first field (in payload order) whose text could not
// be encoded; in that case the payload is all zero and nothing is to be sent.
struct PllPayloadResult {
  PllPayload payload{};
  std::optional<PllField> badField;

  bool Ok() const { return !badField; }
};

// Builds the payload from the texts as they stand (the caller clamps them
// first). Each value is the text read as a double, minus the offset of its
// field, rounded half-even to a signed 32-bit integer. The build fails on a
// text that does not read as a number or does not fit 32 bits, and on a BW
// whose rounded value lies outside 0 ... 255, so that no nonsense code
// reaches the device.
PllPayloadResult BuildPllPayload(const PllFieldTexts& fields, char decimalSeparator);

}  // namespace core::planner
