/*
 * Converts between what hidapi delivers and the forms the hid interfaces promise, without calling
 * hidapi itself. The bus uses it for listing and opening: strings become text, an errno becomes an
 * OpenError, and a descriptor becomes the ReportLayout that an open device keeps. That layout then
 * steers every input read, since it decides how long a read is and whether a report-ID byte must
 * be added. The path functions at the end give the list of interfaces its stable order.
 */
#include "hid/hidapi/translations.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <unordered_set>

#include "hid/report_descriptor.h"
#include "hid/string_rule.h"

namespace hid::hidapi {

// The count is capped at the buffer's size while `raw` keeps the call's value: a result of 65 for
// a 64-byte buffer gives 64 bytes and raw 65, and -1 gives 0 bytes and a failure.
Transfer TransferFromResult(int result, std::size_t capacity) {
  Transfer transfer;
  transfer.raw = result;
  transfer.ok = result >= 0;
  transfer.bytes = transfer.ok ? std::min(static_cast<std::size_t>(result), capacity) : 0;
  return transfer;
}

// hidapi delivers unnumbered reports without an ID byte, so a length of 65 means reading 64. The
// test for 0 keeps the unsigned subtraction from wrapping.
std::size_t InputReadLength(std::size_t inputLength, bool numberedReports) {
  if (numberedReports) return inputLength;
  return inputLength > 0 ? inputLength - 1 : 0;
}

// Always fills the whole slot, so reports stay at fixed distances in the caller's buffer. With a
// 65-byte slot, an unnumbered report of 10 bytes lands at 1 to 10, the rest stays 0, and 65 is
// returned.
std::size_t PlaceInputReport(std::span<const std::uint8_t> delivered, bool numberedReports,
                             std::span<std::uint8_t> slot) {
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  if (slot.empty()) return 0;
  // An unnumbered report's ID byte is 0, which the fill has written.
  const std::span<std::uint8_t> target = numberedReports ? slot : slot.subspan(1);
  const std::size_t n = std::min(delivered.size(), target.size());
  std::copy_n(delivered.begin(), n, target.begin());
  return slot.size();
}

Transfer ReadQueuedInputReports(const InputReadCall& read, const ReportLayout& layout,
                                std::span<std::uint8_t> scratch, std::span<std::uint8_t> buffer) {
  const std::size_t length = layout.lengths.input;
  const std::size_t readLength = InputReadLength(length, layout.numberedReports);
  Transfer result;
  result.ok = true;
  result.raw = 0;
  // A descriptor without input reports: the device sends none.
  if (length == 0 || readLength == 0 || scratch.size() < readLength) return result;
  // Each report takes `length` bytes, as a Windows read delivers it.
  while (buffer.size() - result.bytes >= length) {
    // Read only once a whole slot is known to be free, so a report that does not fit stays queued.
    // A 200-byte buffer with 65-byte reports takes at most three and leaves 5 bytes unused.
    const int n = read(scratch.data(), readLength);
    result.raw = n;
    if (n < 0) {
      // hidraw: the device is gone (POLLHUP) or the read failed.
      result.ok = false;
      return result;
    }
    if (n == 0) break;  // nothing queued
    const auto delivered = scratch.first(std::min(static_cast<std::size_t>(n), readLength));
    result.bytes += PlaceInputReport(delivered, layout.numberedReports, buffer.subspan(result.bytes, length));
  }
  return result;
}

// Zero, which HidapiBus::Open passes when the failed call set no errno, falls to Failed.
OpenError OpenErrorFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return OpenError::NoPermission;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return OpenError::NotFound;
    default:
      return OpenError::Failed;
  }
}

std::string TextFromWide(const wchar_t* units, std::size_t capacity) {
  if (!units) return std::string();
  // Never read past the end of an unterminated buffer, nor further than the
  // rule's 50 units.
  const std::size_t bound = std::min(capacity, kMaxStringCharacters);
  std::size_t length = 0;
  while (length < bound && units[length] != L'\0') ++length;
  return TextFromCodeUnits(std::wstring_view(units, length));
}

// An empty serial number and a missing one become the same value, so callers test for one case
// only.
std::optional<std::string> SerialFromWide(const wchar_t* units, std::size_t capacity) {
  std::string text = TextFromWide(units, capacity);
  if (text.empty()) return std::nullopt;
  return text;
}

std::string MessageFromWide(const wchar_t* units) {
  std::string text;
  if (!units) return text;
  for (std::size_t i = 0; i < kMaxMessageUnits && units[i] != L'\0'; ++i) {
    const auto unit = static_cast<std::uint32_t>(units[i]);
    // Keeps printable ASCII and turns every other unit, control characters included, into '?', so
    // the message stays on one line.
    text += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::optional<std::string> ReportDescriptorSysfsPath(std::string_view devicePath) {
  constexpr std::string_view kPrefix = "/dev/";
  constexpr std::string_view kNode = "hidraw";
  if (!devicePath.starts_with(kPrefix)) return std::nullopt;
  const std::string_view name = devicePath.substr(kPrefix.size());
  if (!name.starts_with(kNode) || name.size() == kNode.size()) return std::nullopt;
  const std::string_view number = name.substr(kNode.size());
  // Only digits may follow the node's name, so no separator can lead the built path elsewhere:
  // "/dev/hidraw3" is mapped, "/dev/hidraw3/x" is not.
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::string path = "/sys/class/hidraw/";
  path += name;
  path += "/device/report_descriptor";
  return path;
}

ReportLayout ReportLayoutFromDescriptor(std::optional<std::span<const std::uint8_t>> descriptor) {
  if (descriptor) {
    if (auto summary = ParseReportDescriptor(*descriptor)) {
      // The last value tells a layout read from the descriptor (true) from the fallback (false).
      return {summary->lengths, summary->numberedReports, true};
    }
  }
  return {{kFallbackReportLength, kFallbackReportLength}, false, false};
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit run starting at `pos`; advances `pos` past it.
std::string_view DigitRun(std::string_view s, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < s.size() && IsDigit(s[pos])) ++pos;
  return s.substr(start, pos - start);
}

// -1, 0, 1 for two digit runs compared as numbers of any length.
int CompareNumbers(std::string_view a, std::string_view b) {
  // Without leading zeros the longer run is the larger number, and runs of equal length compare as
  // text, so no conversion can overflow. "000" becomes empty and equals "0".
  const auto significant = [](std::string_view run) {
    const std::size_t first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : run.substr(first);
  };
  a = significant(a);
  b = significant(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Orders "hidraw2" before "hidraw10": the letters match, then the runs 2 and 10 are compared as
// numbers.
bool PathLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Both runs are passed even when equal, so `i` and `j` can differ from here on, as after
      // "01" and "1".
      const int c = CompareNumbers(DigitRun(a, i), DigitRun(b, j));
      if (c != 0) return c < 0;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size();  // the shorter rest first
  // Equal as numbers ("hidraw01", "hidraw1"): plain order keeps the order strict.
  return a < b;
}

std::vector<DeviceInfo> InEnumerationOrder(std::vector<DeviceInfo> interfaces) {
  std::vector<DeviceInfo> unique;
  unique.reserve(interfaces.size());
  std::unordered_set<std::string> seen;
  for (auto& info : interfaces) {
    // The set copies the path before the entry is moved; of several entries with one path, the
    // first is kept.
    if (seen.insert(info.path).second) unique.push_back(std::move(info));
  }
  std::stable_sort(unique.begin(), unique.end(),
                   [](const DeviceInfo& x, const DeviceInfo& y) { return PathLess(x.path, y.path); });
  return unique;
}

}  // namespace hid::hidapi
