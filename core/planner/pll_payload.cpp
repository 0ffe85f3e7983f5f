#include "core/planner/pll_payload.h"

#include "core/link/little_endian.h"
#include "core/planner/number_format.h"

namespace core::planner {

PllPayloadResult BuildPllPayload(const PllFieldTexts& fields, char decimalSeparator) {
  PllPayloadResult result;
  for (const PllSlot& slot : kPllLayout) {
    const std::string& text = FieldOf(fields, slot.field);
    // BW is a byte code as it stands; the dividers go as value - bias in 32 bits.
    std::optional<std::int32_t> coded;
    if (slot.field == PllField::BW) {
      if (const auto code = BwCode(text, decimalSeparator)) coded = *code;
    } else if (const auto value = ParseNumber(text, decimalSeparator)) {
      coded = RoundToInt32(*value - slot.bias);
    }
    // On failure the payload stays all zero: only badField tells the caller.
    if (!coded) return PllPayloadResult{PllPayload{}, slot.field};
    link::PutLittleEndian(result.payload, slot.payloadOffset, slot.width, static_cast<std::uint32_t>(*coded));
  }
  return result;
}

}  // namespace core::planner
