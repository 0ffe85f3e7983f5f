#pragma once

// The simulated bootloader's image format. The updater does not look inside an
// image; only the simulated bootloader and the demo-image maker use this.
//
// An image is a sequence of 40-byte records, no header outside them:
//
//   byte  0      record type: 0x48 'H' header, 0x44 'D' data, 0x45 'E' end
//   bytes 1..38  by type (below)
//   byte  39     checksum: the 40 bytes sum to 0 modulo 256
//
//   header  bytes 1..4 "QVFW", bytes 5..6 the firmware version the image
//           holds (16-bit LE, 0x0119 reads 1.19), the rest 0
//   data    bytes 1..4 the flash address (32-bit LE), bytes 5..36 32 bytes
//           of firmware, bytes 37..38 0
//   end     bytes 1..38 0
//
// A transfer is one header, any number of data records, one end record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

inline constexpr std::size_t kRecordLength = 40;
using FirmwareRecord = std::array<std::uint8_t, kRecordLength>;

enum class RecordType : std::uint8_t { Header = 0x48, Data = 0x44, End = 0x45 };

inline constexpr std::size_t kDataBytesPerRecord = 32;

// The parts of a record the bootloader acts on; nullopt for a record with a bad
// checksum, an unknown type or a header without its "QVFW" mark.
struct ParsedRecord {
  RecordType type = RecordType::End;
  std::uint16_t firmwareVersion = 0;  // header only
  std::uint32_t address = 0;          // data only
};
std::optional<ParsedRecord> ParseRecord(std::span<const std::uint8_t> record);

FirmwareRecord HeaderRecord(std::uint16_t firmwareVersion);
FirmwareRecord DataRecord(std::uint32_t address, std::span<const std::uint8_t> bytes);  // up to 32 bytes
FirmwareRecord EndRecord();

// A whole image: the header, `firmware` cut into data records from address 0,
// the end record.
std::vector<std::uint8_t> BuildImage(std::uint16_t firmwareVersion, std::span<const std::uint8_t> firmware);

}  // namespace sim
