// The settings block a device returns, and the identity texts it reports:
// bytes 0..1 the firmware version, the rest the report and the strings.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/settings/identity_text.h"
#include "core/settings/settings_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto version = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  const std::span<const std::uint8_t> report(data + 2, size - 2);
  const auto block = core::settings::DecodeSettingsBlock(report, version);
  if (block.has_value() != (report.size() >= core::settings::kSettingsBlockLength)) __builtin_trap();
  if (block && !core::settings::DriveStrengthAt(core::settings::EntryOf(block->driveStrength)))
    __builtin_trap();

  const std::string_view text(reinterpret_cast<const char*>(report.data()), report.size());
  core::settings::ManufacturerCaption(text);
  core::settings::ProductCaption(text);
  core::settings::VersionCaption(version);
  return 0;
}
