// The translations of what hidapi returns: wide strings, byte counts, input
// reports as delivered, device paths and their order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "hid/hidapi/translations.h"

namespace hh = hid::hidapi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzBytes input(data, size);

  // A wide string as hidapi may leave it, terminated or not.
  std::vector<wchar_t> units(input.InRange<std::size_t>(0, 120));
  for (wchar_t& unit : units) unit = static_cast<wchar_t>(input.Take<std::int32_t>());
  const std::size_t capacity = input.InRange<std::size_t>(0, units.size());
  if (hh::TextFromWide(units.data(), capacity).size() > 50) __builtin_trap();
  if (const auto serial = hh::SerialFromWide(units.data(), capacity); serial && serial->empty())
    __builtin_trap();

  const int result = input.Take<int>();
  const std::size_t bufferLength = input.InRange<std::size_t>(0, 4096);
  if (hh::TransferFromResult(result, bufferLength).bytes > bufferLength) __builtin_trap();
  hh::OpenErrorFromErrno(input.Take<int>());

  // Input reports: a layout, then reads that deliver what the input says.
  hh::ReportLayout layout;
  layout.lengths.input = input.InRange<std::size_t>(0, 300);
  layout.numberedReports = input.Bool();
  std::vector<std::uint8_t> scratch(hh::InputReadLength(layout.lengths.input, layout.numberedReports));
  std::vector<std::uint8_t> buffer(input.InRange<std::size_t>(0, 2000));
  const hh::InputReadCall read = [&input](std::uint8_t* into, std::size_t length) {
    if (input.Remaining() == 0) return 0;
    const int count = input.InRange<int>(-1, static_cast<int>(length));
    if (count > 0) {
      const std::vector<std::uint8_t> bytes = input.Bytes(static_cast<std::size_t>(count));
      std::copy(bytes.begin(), bytes.end(), into);
    }
    return count;
  };
  if (hh::ReadQueuedInputReports(read, layout, scratch, buffer).bytes > buffer.size()) __builtin_trap();

  std::vector<std::uint8_t> slot(input.InRange<std::size_t>(0, 300));
  const std::vector<std::uint8_t> delivered = input.Bytes(input.InRange<std::size_t>(0, 300));
  hh::PlaceInputReport(delivered, input.Bool(), slot);

  // Paths: the sysfs name of a hidraw node, and the enumeration order.
  std::vector<hid::DeviceInfo> interfaces(input.InRange<std::size_t>(0, 8));
  for (auto& info : interfaces) info.path = input.Text(40);
  for (const auto& info : interfaces) hh::ReportDescriptorSysfsPath(info.path);
  const std::size_t count = interfaces.size();
  const auto ordered = hh::InEnumerationOrder(interfaces);
  if (ordered.size() > count) __builtin_trap();
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    if (hh::PathLess(ordered[i].path, ordered[i - 1].path)) __builtin_trap();
  }
  return 0;
}
