#include "core/updater/reports.h"

#include <algorithm>
#include <cstdio>

#include "hid/device_identity.h"

namespace core::updater {
namespace {

// A zero-filled report with `bytes` from byte 1 on; empty when they do not fit.
Report Framed(std::span<const std::uint8_t> bytes, std::size_t length) {
  if (length < 1 + bytes.size()) return {};
  Report report(length, 0);
  std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
  return report;
}

}  // namespace

Report BootloaderSwitchReport(std::size_t length) {
  return Framed(hid::identity::BootloaderSwitchSequence, length);
}

Report PreTransferReport(std::size_t length) {
  return Framed(hid::identity::PreTransferSequence, length);
}

Report FirmwareDataReport(const FirmwareRecord& record, std::size_t length) {
  return Framed(record, length);
}

bool NeedsPreTransfer(std::span<const std::uint8_t> status) {
  return (status.size() > 1 && status[1] != 0) || (status.size() > 2 && status[2] != 0);
}

std::string SerialNumberProblem(std::string_view text) {
  // Counted in bytes of UTF-8: a character outside ASCII is a byte >= 0x80,
  // which the printable test refuses, so six bytes are six characters here.
  for (std::size_t i = 0; i < kSerialNumberLength; ++i) {
    if (i >= text.size()) return "A serial number needs six characters.";
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) {
      return "The first six characters must be printable ASCII (letters, digits, punctuation, space).";
    }
  }
  return {};
}

std::optional<Report> SerialNumberReport(std::string_view text, std::size_t length) {
  if (!SerialNumberProblem(text).empty()) return std::nullopt;
  std::vector<std::uint8_t> bytes = {'S', 'N'};
  bytes.insert(bytes.end(), text.begin(), text.begin() + kSerialNumberLength);
  Report report = Framed(bytes, length);
  if (report.empty()) return std::nullopt;
  return report;
}

std::string VersionCaption(std::uint16_t versionNumber) {
  char text[16];
  std::snprintf(text, sizeof text, " %u.%X", static_cast<unsigned>(versionNumber >> 8),
                static_cast<unsigned>(versionNumber & 0xFFu));
  return text;
}

}  // namespace core::updater
