#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "config/planner/pll_fields.h"

namespace config::planner {

// Payload of the PllSettings command (code 4), i.e. report bytes 2 ... 20.
// Offsets below are into the payload (report byte = offset + 2); 24-bit
// fields are little-endian and hold the three low bytes of a signed 32-bit
// value, 8-bit fields its low byte:
//   0..2    GPS, reference frequency in Hz
//   3..5    N31 - 1
//   6       N2_HS - 4 (0 ... 7)
//   7..9    N2_LS - 1
//   10      N1_HS - 4 (0 ... 7)
//   11..13  NC1_LS - 1
//   14..16  NC2_LS - 1
//   17      reserved, 0
//   18      BW
inline constexpr std::size_t kPllPayloadLength = 19;
using PllPayload = std::array<std::uint8_t, kPllPayloadLength>;

enum class PllField { GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW };

// The control name of a field ("GPS", "NC1_LS", ...).
std::string_view PllFieldName(PllField field);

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

}  // namespace config::planner
