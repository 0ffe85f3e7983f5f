#include "hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <vector>

namespace hid {

namespace {

// Item prefix byte of a short item (HID 1.11, 6.2.2.2):
//   bits 7..4  bTag
//   bits 3..2  bType: 0 Main, 1 Global, 2 Local, 3 reserved
//   bits 1..0  bSize: 0, 1, 2 or 4 data bytes (code 3 means 4)
// A long item (6.2.2.3) has the prefix 0xFE, then bDataSize, bLongItemTag and
// bDataSize data bytes. No long item tags are defined; they are skipped.
constexpr std::uint8_t kLongItemPrefix = 0xFE;

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Main item tags (6.2.2.4).
constexpr std::uint8_t kInput = 0x8;
constexpr std::uint8_t kOutput = 0x9;
constexpr std::uint8_t kFeature = 0xB;
constexpr std::uint8_t kCollection = 0xA;
constexpr std::uint8_t kEndCollection = 0xC;

// Global item tags (6.2.2.7); the others (usage page, logical and physical
// extents, units) do not change the length of a report.
constexpr std::uint8_t kReportSize = 0x7;
constexpr std::uint8_t kReportId = 0x8;
constexpr std::uint8_t kReportCount = 0x9;
constexpr std::uint8_t kPush = 0xA;
constexpr std::uint8_t kPop = 0xB;

// The caps give report lengths as 16-bit numbers, ID byte included.
constexpr std::uint64_t kMaxReportBytes = 65535;
constexpr std::uint64_t kMaxReportBits = (kMaxReportBytes - 1) * 8;

// The part of the global item state that decides report lengths. Push and Pop
// save and restore all of it, the report ID included.
struct Globals {
  std::uint32_t reportSize = 0;   // bits per field
  std::uint32_t reportCount = 0;  // fields per Main item
  std::uint32_t reportId = 0;     // 0 until a Report ID item
};

// Bits of every report ID, per kind of report.
struct ReportBits {
  std::array<std::uint64_t, 256> input{};
  std::array<std::uint64_t, 256> output{};
  std::array<std::uint64_t, 256> feature{};
};

std::uint32_t LittleEndian(std::span<const std::uint8_t> data) {
  std::uint32_t value = 0;
  for (std::size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
  return value;
}

// Adds one Main item's fields to its report; false when the report grows past
// what the caps can express.
bool AddBits(std::uint64_t& total, const Globals& globals) {
  const std::uint64_t bits = std::uint64_t{globals.reportSize} * globals.reportCount;
  if (bits > kMaxReportBits || total > kMaxReportBits - bits) return false;
  total += bits;
  return true;
}

std::size_t LongestReport(const std::array<std::uint64_t, 256>& bits) {
  std::size_t longest = 0;
  for (const std::uint64_t b : bits) {
    if (b == 0) continue;
    longest = std::max(longest, static_cast<std::size_t>(1 + (b + 7) / 8));
  }
  return longest;
}

}  // namespace

std::optional<ReportDescriptorSummary> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  if (descriptor.empty()) return std::nullopt;

  ReportBits bits;
  Globals globals;
  std::vector<Globals> pushed;
  std::size_t openCollections = 0;
  bool numbered = false;

  std::size_t pos = 0;
  while (pos < descriptor.size()) {
    const std::uint8_t prefix = descriptor[pos];
    const std::size_t left = descriptor.size() - pos - 1;  // bytes after the prefix

    if (prefix == kLongItemPrefix) {
      if (left < 2) return std::nullopt;
      const std::size_t dataSize = descriptor[pos + 1];
      if (left - 2 < dataSize) return std::nullopt;
      pos += 3 + dataSize;
      continue;
    }

    const std::size_t sizeCode = prefix & 0x3u;
    const std::size_t dataSize = sizeCode == 3 ? 4 : sizeCode;
    if (left < dataSize) return std::nullopt;
    const auto type = static_cast<ItemType>((prefix >> 2) & 0x3u);
    const auto tag = static_cast<std::uint8_t>(prefix >> 4);
    const std::uint32_t value = LittleEndian(descriptor.subspan(pos + 1, dataSize));
    pos += 1 + dataSize;

    if (type == kMain) {
      switch (tag) {
        case kInput:
          if (!AddBits(bits.input[globals.reportId], globals)) return std::nullopt;
          break;
        case kOutput:
          if (!AddBits(bits.output[globals.reportId], globals)) return std::nullopt;
          break;
        case kFeature:
          if (!AddBits(bits.feature[globals.reportId], globals)) return std::nullopt;
          break;
        case kCollection:
          ++openCollections;
          break;
        case kEndCollection:
          if (openCollections == 0) return std::nullopt;
          --openCollections;
          break;
        default:
          break;  // reserved Main tags carry no fields
      }
    } else if (type == kGlobal) {
      switch (tag) {
        case kReportSize:
          globals.reportSize = value;
          break;
        case kReportCount:
          globals.reportCount = value;
          break;
        case kReportId:
          // 0 is reserved (HID 1.11, 6.2.2.7); an ID is one byte on the wire.
          if (value == 0 || value > 255) return std::nullopt;
          globals.reportId = value;
          numbered = true;
          break;
        case kPush:
          pushed.push_back(globals);
          break;
        case kPop:
          if (pushed.empty()) return std::nullopt;
          globals = pushed.back();
          pushed.pop_back();
          break;
        default:
          break;
      }
    }
    // Local and reserved items name usages and strings: no length.
  }
  if (openCollections != 0) return std::nullopt;

  ReportDescriptorSummary summary;
  summary.lengths.input = LongestReport(bits.input);
  summary.lengths.feature = LongestReport(bits.feature);
  summary.output = LongestReport(bits.output);
  summary.numberedReports = numbered;
  return summary;
}

std::optional<ReportLengths> ReportLengthsFromDescriptor(std::span<const std::uint8_t> descriptor) {
  auto summary = ParseReportDescriptor(descriptor);
  if (!summary) return std::nullopt;
  return summary->lengths;
}

}  // namespace hid
