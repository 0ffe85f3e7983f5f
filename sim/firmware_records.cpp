/*
 * Builds and parses the fixed-size records of a firmware image. The builders fill a zeroed record
 * and pass it through Sealed, which sets the checksum last; ParseRecord tests that checksum before
 * it looks at the type. BuildImage strings the records together in the order the bootloader model
 * demands: header, data, end.
 */
#include "sim/firmware_records.h"

#include <algorithm>
#include <numeric>

namespace sim {
namespace {

constexpr std::array<std::uint8_t, 4> kMark = {'Q', 'V', 'F', 'W'};

// Needs every other byte in place, since a later change would break the sum. The end record sums
// to 0x45, so its last byte becomes 0xBB and the total 0x100. The outer mask turns 0x100 into 0
// when the sum is already a multiple of 256.
FirmwareRecord Sealed(FirmwareRecord record) {
  const unsigned sum = std::accumulate(record.begin(), record.end() - 1, 0u);
  record[kRecordLength - 1] = static_cast<std::uint8_t>((0x100u - (sum & 0xFFu)) & 0xFFu);
  return record;
}

}  // namespace

std::optional<ParsedRecord> ParseRecord(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordLength) return std::nullopt;
  // The checksum byte is part of this sum, so an intact record gives 0 in the low byte.
  const unsigned sum = std::accumulate(record.begin(), record.begin() + kRecordLength, 0u);
  if ((sum & 0xFFu) != 0) return std::nullopt;
  ParsedRecord parsed;
  switch (static_cast<RecordType>(record[0])) {
    case RecordType::Header:
      if (!std::equal(kMark.begin(), kMark.end(), record.begin() + 1)) return std::nullopt;
      parsed.type = RecordType::Header;
      parsed.firmwareVersion = static_cast<std::uint16_t>(record[5] | (record[6] << 8));
      return parsed;
    case RecordType::Data:
      parsed.type = RecordType::Data;
      parsed.address = static_cast<std::uint32_t>(record[1]) | (static_cast<std::uint32_t>(record[2]) << 8) |
                       (static_cast<std::uint32_t>(record[3]) << 16) |
                       (static_cast<std::uint32_t>(record[4]) << 24);
      return parsed;
    case RecordType::End:
      parsed.type = RecordType::End;
      return parsed;
  }
  // Unknown types end here. An all-zero record does too: its checksum holds, but 0 is no record
  // type.
  return std::nullopt;
}

FirmwareRecord HeaderRecord(std::uint16_t firmwareVersion) {
  FirmwareRecord record{};
  record[0] = static_cast<std::uint8_t>(RecordType::Header);
  std::copy(kMark.begin(), kMark.end(), record.begin() + 1);
  record[5] = static_cast<std::uint8_t>(firmwareVersion & 0xFFu);
  record[6] = static_cast<std::uint8_t>(firmwareVersion >> 8);
  return Sealed(record);
}

FirmwareRecord DataRecord(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  FirmwareRecord record{};
  record[0] = static_cast<std::uint8_t>(RecordType::Data);
  for (std::size_t i = 0; i < 4; ++i) record[1 + i] = static_cast<std::uint8_t>((address >> (8 * i)) & 0xFFu);
  // Fewer than 32 bytes leave the rest of the field zero; bytes beyond 32 are dropped.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kDataBytesPerRecord), record.begin() + 5);
  return Sealed(record);
}

FirmwareRecord EndRecord() {
  FirmwareRecord record{};
  record[0] = static_cast<std::uint8_t>(RecordType::End);
  return Sealed(record);
}

std::vector<std::uint8_t> BuildImage(std::uint16_t firmwareVersion, std::span<const std::uint8_t> firmware) {
  std::vector<std::uint8_t> image;
  auto append = [&image](const FirmwareRecord& record) {
    image.insert(image.end(), record.begin(), record.end());
  };
  append(HeaderRecord(firmwareVersion));
  // The offset in the firmware doubles as the flash address. 70 bytes give records at 0, 32 and
  // 64, the last with 6 bytes, so the image is 5 records or 200 bytes. Empty firmware gives just
  // the header and end records.
  for (std::size_t at = 0; at < firmware.size(); at += kDataBytesPerRecord) {
    append(DataRecord(static_cast<std::uint32_t>(at),
                      firmware.subspan(at, std::min(kDataBytesPerRecord, firmware.size() - at))));
  }
  append(EndRecord());
  return image;
}

}  // namespace sim
