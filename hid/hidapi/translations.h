#pragma once

// Pure translations between hidapi's conventions and the hid layer's. No
// hidapi header here: the functions take and return plain values, so they are
// tested without a device.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hid/bus.h"
#include "hid/device.h"
#include "hid/device_info.h"

namespace hid::hidapi {

// Report lengths and numbering of an opened interface.
struct ReportLayout {
  ReportLengths lengths;
  bool numberedReports = false;
  bool fromDescriptor = false;  // false: the fallback below was used
};
// Report lengths assumed when the descriptor cannot be read or parsed: the
// device of the design documents has 64-byte unnumbered reports, 65 bytes
// with the ID byte.
inline constexpr std::size_t kFallbackReportLength = 65;
// The layout that `descriptor` gives; the fallback when it is absent (not
// readable here) or malformed.
ReportLayout ReportLayoutFromDescriptor(std::optional<std::span<const std::uint8_t>> descriptor);

// hidapi returns a byte count, or -1 (any negative number) on failure. `raw`
// keeps the number as returned; `bytes` never exceeds `capacity`, the length
// of the buffer handed to the call.
Transfer TransferFromResult(int result, std::size_t capacity);

// How many bytes hidapi is asked to read for one input report of
// `inputLength` bytes (ID byte counted): an unnumbered report comes without
// its ID byte, so one less.
std::size_t InputReadLength(std::size_t inputLength, bool numberedReports);

// Puts one input report as hidapi delivered it into `slot` (the report's
// Lengths().input bytes) in the layout of the design documents:
//   numbered:    slot[k] = delivered[k]    (the ID byte is delivered[0])
//   unnumbered:  slot[0] = 0, slot[k] = delivered[k - 1]
// The rest of the slot is zero-filled, as Windows pads a shorter report to
// InputReportByteLength. Copies at most what fits; returns slot.size().
std::size_t PlaceInputReport(std::span<const std::uint8_t> delivered, bool numberedReports,
                             std::span<std::uint8_t> slot);

// One hid_read_timeout(device, data, length, 0): a report's byte count, 0
// when none is queued, -1 on failure.
using InputReadCall = std::function<int(std::uint8_t* data, std::size_t length)>;

// The loop of Device::ReadInputReports: calls `read` while it delivers a report
// and `buffer` has room for one more whole report of layout.lengths.input
// bytes, and places each report in a slot of that length (PlaceInputReport).
// `scratch` holds one report as hidapi delivers it (InputReadLength bytes).
// ok with 0 bytes when none is queued or none fits; not ok when a read fails,
// `bytes` then counting the reports placed before. `raw` is the last read's
// result (0 when no read was made).
Transfer ReadQueuedInputReports(const InputReadCall& read, const ReportLayout& layout,
                                std::span<std::uint8_t> scratch, std::span<std::uint8_t> buffer);

// errno of a failed hid_open_path.
OpenError OpenErrorFromErrno(int error);

// A wide string of hidapi as text by the string-descriptor rule (low byte of
// each unit, at most 50, up to the first zero low byte). Null gives "".
// `capacity` bounds the read for a buffer hidapi may have left unterminated.
std::string TextFromWide(const wchar_t* units, std::size_t capacity = std::wstring_view::npos);
// The same for a serial number: nullopt when absent or empty.
std::optional<std::string> SerialFromWide(const wchar_t* units,
                                          std::size_t capacity = std::wstring_view::npos);

// hidapi's error message (hid_error) as one line of text: printable ASCII
// kept, every other unit as '?', at most kMaxMessageUnits units, spaces at
// the end dropped. Null gives "".
inline constexpr std::size_t kMaxMessageUnits = 512;
std::string MessageFromWide(const wchar_t* units);

// The sysfs file holding the report descriptor of a hidraw node:
// "/dev/hidrawN" -> "/sys/class/hidraw/hidrawN/device/report_descriptor".
// nullopt for any other path (another backend's path, a malformed name).
std::optional<std::string> ReportDescriptorSysfsPath(std::string_view devicePath);

// Path order with digit runs compared as numbers, so "/dev/hidraw2" comes
// before "/dev/hidraw10". A strict weak order.
bool PathLess(std::string_view a, std::string_view b);

// The stable enumeration order of the Bus: sorted by PathLess; an interface
// listed more than once under the same path (hidraw lists one entry per
// top-level usage) is kept once, its first entry.
std::vector<DeviceInfo> InEnumerationOrder(std::vector<DeviceInfo> interfaces);

}  // namespace hid::hidapi
