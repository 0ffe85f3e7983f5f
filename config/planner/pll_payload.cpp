/*
 * Turns the texts of the PLL fields into the bytes of a payload. Seven fields run through one
 * layout table, where each text is parsed, reduced by its offset, rounded and stored at its
 * position. BW follows on its own with a byte range check, and the first text that does not
 * convert ends the build.
 */
#include "config/planner/pll_payload.h"

#include <cstddef>

#include "config/planner/number_format.h"

namespace config::planner {
namespace {

// The text minus `offset`, rounded half-even into 32 bits.
std::optional<std::int32_t> FieldValue(const std::string& text, double offset, char separator) {
  const auto value = ParseNumber(text, separator);
  if (!value) return std::nullopt;
  // The offset comes off before rounding, so ties are judged on the reduced value: "3.5" with
  // offset 1 becomes 2.5 and gives 2.
  return RoundToInt32(*value - offset);
}

// Stores the lowest byte first: 70000 is 0x011170 and becomes 0x70, 0x11, 0x01.
void Put24(PllPayload& payload, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  payload[offset] = static_cast<std::uint8_t>(bits & 0xFFu);
  payload[offset + 1] = static_cast<std::uint8_t>((bits >> 8) & 0xFFu);
  payload[offset + 2] = static_cast<std::uint8_t>((bits >> 16) & 0xFFu);
}

void Put8(PllPayload& payload, std::size_t offset, std::int32_t value) {
  payload[offset] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

}  // namespace

std::string_view PllFieldName(PllField field) {
  switch (field) {
    case PllField::GPS:
      return "GPS";
    case PllField::N31:
      return "N31";
    case PllField::N2_HS:
      return "N2_HS";
    case PllField::N2_LS:
      return "N2_LS";
    case PllField::N1_HS:
      return "N1_HS";
    case PllField::NC1_LS:
      return "NC1_LS";
    case PllField::NC2_LS:
      return "NC2_LS";
    case PllField::BW:
      return "BW";
  }
  return {};
}

PllPayloadResult BuildPllPayload(const PllFieldTexts& fields, char decimalSeparator) {
  PllPayloadResult result;
  // On failure the payload stays all zero: only badField tells the caller.
  const auto failed = [](PllField field) { return PllPayloadResult{PllPayload{}, field}; };
  struct Slot {
    PllField field;
    const std::string& text;
    double offset;
    std::size_t at;
    bool threeBytes;
  };
  // Each row gives field, text, offset, first byte and width. The rows fill bytes 0 to 16 without
  // gap or overlap, and their order decides which bad field is reported first. N2_HS "11" is
  // stored as 7 in byte 6.
  const Slot layout[] = {
      {PllField::GPS, fields.GPS, 0.0, 0, true},        {PllField::N31, fields.N31, 1.0, 3, true},
      {PllField::N2_HS, fields.N2_HS, 4.0, 6, false},   {PllField::N2_LS, fields.N2_LS, 1.0, 7, true},
      {PllField::N1_HS, fields.N1_HS, 4.0, 10, false},  {PllField::NC1_LS, fields.NC1_LS, 1.0, 11, true},
      {PllField::NC2_LS, fields.NC2_LS, 1.0, 14, true},
  };
  for (const Slot& entry : layout) {
    const auto value = FieldValue(entry.text, entry.offset, decimalSeparator);
    if (!value) return failed(entry.field);
    if (entry.threeBytes) {
      Put24(result.payload, entry.at, *value);
    } else {
      Put8(result.payload, entry.at, *value);
    }
  }
  result.payload[17] = 0;  // reserved
  const auto bw = ParseNumber(fields.BW, decimalSeparator);
  // 255.4 rounds to 255 and passes, 255.5 rounds to 256 and fails.
  const auto code = bw ? RoundToByte(*bw) : std::nullopt;
  if (!code) return failed(PllField::BW);
  result.payload[18] = *code;
  return result;
}

}  // namespace config::planner
