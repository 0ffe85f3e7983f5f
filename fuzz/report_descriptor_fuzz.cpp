// The HID report descriptor read from sysfs: any bytes give lengths within
// the caps' 16-bit field, or none, without reading past the end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hid/hidapi/translations.h"
#include "hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> descriptor(data, size);
  if (const auto summary = hid::ParseReportDescriptor(descriptor)) {
    constexpr std::size_t kLongest = 65535;
    if (summary->lengths.input > kLongest || summary->lengths.feature > kLongest ||
        summary->output > kLongest) {
      __builtin_trap();
    }
  }
  const hid::hidapi::ReportLayout layout = hid::hidapi::ReportLayoutFromDescriptor(descriptor);
  if (layout.lengths.input == 0 && !layout.fromDescriptor) __builtin_trap();  // the fallback has lengths
  return 0;
}
