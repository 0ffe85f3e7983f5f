// Numbers typed into the text boxes: the byte of REG and DATA, and the
// numbers of the frequency and divider boxes. Byte 0 picks the decimal
// separator, the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/planner/number_format.h"
#include "core/settings/byte_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  core::settings::ParseByteText(text, separator);
  if (const auto number = core::planner::ParseNumber(text, separator)) {
    if (!std::isfinite(*number)) __builtin_trap();
    // What FormatNumber writes, ParseNumber reads back.
    if (!core::planner::ParseNumber(core::planner::FormatNumber(*number, separator), separator)) {
      __builtin_trap();
    }
    core::planner::RoundToInt32(*number);
    core::planner::RoundToByte(*number);
  }
  return 0;
}
