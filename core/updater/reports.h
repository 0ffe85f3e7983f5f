#pragma once

// The updater's feature reports. Each is one FeatureReport of the device's
// length, zero-filled, report ID 0 in byte 0 and no command code: the fixed
// sequences, the record bytes and "SN" start right after the report ID. A
// report that does not fit the length is not built (empty result).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/updater/firmware_image.h"
#include "hid/device_identity.h"

namespace core::updater {

using Report = std::vector<std::uint8_t>;

// The switch report must carry the report ID and the switch sequence.
inline constexpr std::size_t kMinimumSwitchReportLength = 1 + hid::identity::BootloaderSwitchSequence.size();
// A bootloader feature report must carry the report ID and one whole record.
inline constexpr std::size_t kMinimumBootloaderReportLength = 1 + kRecordLength;
inline constexpr std::size_t kSerialNumberLength = 6;

Report BootloaderSwitchReport(std::size_t length);  // bytes 1..3 BootloaderSwitchSequence
Report PreTransferReport(std::size_t length);       // bytes 1..8 PreTransferSequence
Report FirmwareDataReport(const FirmwareRecord& record, std::size_t length);  // bytes 1..40 the record

// BootloaderStatus asks for the pre-transfer report when byte 1 or 2 is not zero.
bool NeedsPreTransfer(std::span<const std::uint8_t> status);

// Why `text` cannot become a serial number: it needs six characters, and the
// first six must be printable ASCII (0x20 to 0x7E); characters after the sixth
// are not sent. Empty when it can. `text` is UTF-8.
std::string SerialNumberProblem(std::string_view text);
// Bytes 1, 2 "S" "N", bytes 3..8 the first six characters; nullopt when the
// text has a problem or the report does not fit.
std::optional<Report> SerialNumberReport(std::string_view text, std::size_t length);

// " " + the high byte in decimal + "." + the low byte in upper-case hex
// without a leading zero: 0x118 gives " 1.18", 0x105 " 1.5".
std::string VersionCaption(std::uint16_t versionNumber);

}  // namespace core::updater
