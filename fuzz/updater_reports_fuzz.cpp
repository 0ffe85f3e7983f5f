// The updater's reading of the bootloader's status reply and its check of a
// typed serial number. The status asks for the pre-transfer exactly when byte
// 1 or 2 is there and not zero. A serial-number report is built exactly when
// the check finds no problem and the report fits, and then carries report ID
// 0, "SN" and the first six characters, zeros after; a problem is one line.
//
// Byte 0 picks what is fuzzed (status or serial number), byte 1 the report
// length (0..80); the rest is the reply or the typed text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/updater/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = data[1] % 81;
  const std::span<const std::uint8_t> rest(data + 2, size - 2);
  if ((data[0] & 1) == 0) {
    const bool asked = (rest.size() > 1 && rest[1] != 0) || (rest.size() > 2 && rest[2] != 0);
    if (core::updater::NeedsPreTransfer(rest) != asked) __builtin_trap();
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  const std::string problem = core::updater::SerialNumberProblem(text);
  bool printable = text.size() >= core::updater::kSerialNumberLength;
  for (std::size_t i = 0; printable && i < core::updater::kSerialNumberLength; ++i) {
    printable = text[i] >= 0x20 && text[i] <= 0x7E;
  }
  if (problem.empty() != printable || problem.find('\n') != std::string::npos) __builtin_trap();
  const auto report = core::updater::SerialNumberReport(text, length);
  const bool fits = length >= 3 + core::updater::kSerialNumberLength;
  if (report.has_value() != (printable && fits)) __builtin_trap();
  if (!report) return 0;
  if (report->size() != length || (*report)[0] != 0 || (*report)[1] != 'S' || (*report)[2] != 'N')
    __builtin_trap();
  for (std::size_t i = 0; i < report->size(); ++i) {
    const std::uint8_t want =
        i >= 3 && i < 3 + core::updater::kSerialNumberLength ? static_cast<std::uint8_t>(text[i - 3]) : 0;
    if (i >= 3 && (*report)[i] != want) __builtin_trap();
  }
  return 0;
}
