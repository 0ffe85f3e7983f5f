#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "hid/device.h"

namespace hid {

// What the report lengths of an interface follow from its HID report
// descriptor (HID 1.11, section 6.2.2).
struct ReportDescriptorSummary {
  // The largest input and feature report, in bytes, each counting the
  // report-ID byte: 1 + ceil(bits / 8) for the report ID with the most bits.
  // A descriptor without Report ID items counts the ID byte 0 all the same, as
  // the Windows capabilities (HidP_GetCaps) do. 0 when there is no such report.
  ReportLengths lengths;
  std::size_t output = 0;  // the largest output report, counted the same way
  // The descriptor declares report IDs, so every report carries its ID in its
  // first byte on the wire. hidapi hands unnumbered input reports over without
  // the ID byte; the backend puts it back.
  bool numberedReports = false;
};

// Walks the short items (Main Input, Output, Feature, Collection and End
// Collection; Global Report Size, Report ID, Report Count, Push and Pop) and
// skips long items. Returns nullopt, never reading past the end, for an empty
// or truncated descriptor, an unbalanced Collection or Pop, a Report ID of 0 or
// above 255, or a report longer than 65,535 bytes (the caps' 16-bit field).
std::optional<ReportDescriptorSummary> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// The lengths alone.
std::optional<ReportLengths> ReportLengthsFromDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace hid
