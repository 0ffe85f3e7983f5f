#include "sim/device_model.h"

#include <algorithm>

namespace sim {

namespace {

// Byte `i` of a report, 0 past its end: a short report reads as zero-filled.
std::uint8_t ByteAt(std::span<const std::uint8_t> report, std::size_t i) {
  return i < report.size() ? report[i] : 0;
}

// Command 4 carries its fields in bytes 2..20; they land one byte further on.
constexpr std::size_t kPllFirstByte = 2;
constexpr std::size_t kPllLastByte = 20;

// CFG-MSG inside command 8: bytes 2, 3 = class CFG (6), id
// MSG (1); bytes 4..5 the UBX payload length; byte 6 class, 7 id, then the
// rates. Length 8 gives six per-port rates, port 0 first; length 3 (the
// receiver's short form) gives the rate of the current port.
constexpr std::uint8_t kUbxClassCfg = 0x06;
constexpr std::uint8_t kUbxIdMsg = 0x01;

}  // namespace

void PutLe24(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
  bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
  bytes[offset + 2] = static_cast<std::uint8_t>((value >> 16) & 0xFFu);
}

std::uint32_t GetLe24(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16);
}

DeviceModel::DeviceModel(std::uint16_t firmwareVersion, const SettingsBlock& settings,
                         std::uint8_t statusFlags, std::uint8_t signalLossCount)
    : m_firmwareVersion(firmwareVersion),
      m_settings(settings),
      m_statusFlags(statusFlags),
      m_signalLossCount(signalLossCount) {
  m_settings[0] = 0;  // the report ID
}

void DeviceModel::ApplyFeatureReport(std::span<const std::uint8_t> report) {
  if (report.size() < 2) return;
  const std::uint8_t b2 = ByteAt(report, 2);
  switch (static_cast<Command>(report[1])) {
    case Command::OutputEnable:
      // Byte 2 is 3 for on, 0 for off; any non-zero value switches on.
      if (b2 != 0) {
        m_settings[block::kOutput] |= 0x01u;
      } else {
        m_settings[block::kOutput] &= static_cast<std::uint8_t>(~0x01u);
      }
      break;
    case Command::BlinkLed:
      m_ledBlinking = b2 != 0;
      break;
    case Command::DriveStrength:
      m_settings[block::kDrive] = b2;  // stored as sent; readers clamp above 3
      break;
    case Command::PllSettings:
      for (std::size_t n = kPllFirstByte; n <= kPllLastByte; ++n) {
        m_settings[n + 1] = ByteAt(report, n);
      }
      break;
    case Command::RegisterWrite:
      m_registers[b2] = ByteAt(report, 3);
      break;
    case Command::GpsMessage:
      ApplyGpsMessage(report);
      break;
    case Command::ReadBlock:
      // Only block 4 exists; another selector changes nothing.
      if (b2 == kBlock4Selector) m_block4Selected = true;
      break;
    case Command::ClockDrift:
      m_clockDrift = static_cast<std::int16_t>(static_cast<std::uint16_t>(b2 | (ByteAt(report, 3) << 8)));
      break;
    case Command::TimecodeSettings:
      // Firmware before 280 has no timecode generator and ignores the code.
      if (m_firmwareVersion >= kFirstTimecodeFirmware) {
        m_settings[block::kTimecode] = b2;
        m_settings[block::kTimezone] = ByteAt(report, 3);
      }
      break;
    default:
      // Codes outside the index (6, 7, 9, 12..14, ...) are ignored. The
      // updater's reports start with their own byte
      // sequences instead of a code; they belong to a later task.
      break;
  }
}

void DeviceModel::ApplyGpsMessage(std::span<const std::uint8_t> report) {
  if (ByteAt(report, 2) != kUbxClassCfg || ByteAt(report, 3) != kUbxIdMsg) return;
  const unsigned length = ByteAt(report, 4) | (ByteAt(report, 5) << 8);
  if (length != 8 && length != 3) return;  // a poll (length 2) or malformed: no change
  const std::uint8_t cls = ByteAt(report, 6);
  const std::uint8_t id = ByteAt(report, 7);
  m_messageRates[{cls, id}] = ByteAt(report, 8);
}

std::vector<std::uint8_t> DeviceModel::NextFeatureReport(std::size_t length) {
  std::vector<std::uint8_t> out(length, 0);
  if (length == 0) return out;
  if (m_block4Selected) {
    m_block4Selected = false;  // the selection holds for one read
    const auto drift = static_cast<std::uint16_t>(m_clockDrift);
    const std::uint8_t block4[] = {0, kBlock4Selector, static_cast<std::uint8_t>(drift & 0xFFu),
                                   static_cast<std::uint8_t>(drift >> 8), m_signalLossCount};
    std::copy_n(block4, std::min(length, std::size(block4)), out.begin());
    return out;
  }
  SettingsBlock returned = m_settings;
  if (m_firmwareVersion < kFirstTimecodeFirmware) {
    returned[block::kTimecode] = 0;
    returned[block::kTimezone] = 0;
  }
  std::copy_n(returned.begin() + 1, std::min(length, returned.size()) - 1, out.begin() + 1);
  return out;
}

std::vector<std::uint8_t> DeviceModel::NextInputReport(std::size_t length, std::chrono::microseconds at) {
  std::vector<std::uint8_t> out(length, 0);
  if (length > 1) out[1] = m_signalLossCount;
  if (length > 2) out[2] = static_cast<std::uint8_t>(m_statusFlags & 0x7Fu);
  if (length > 3) {
    const std::size_t streamed = m_stream.Fill(std::span<std::uint8_t>(out).subspan(3), at, m_messageRates);
    if (streamed > 0) out[2] |= 0x80u;
  }
  return out;
}

}  // namespace sim
