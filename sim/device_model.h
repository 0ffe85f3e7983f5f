#pragma once

// The byte model of one simulated clock in application mode, written from the
// device's documented behaviour and from nothing in config/: a wrong offset in the programs must show up
// against it.
//
// Settings block, as the device stores it and returns it to a plain get-feature:
//
//   byte  0      report ID 0
//   byte  1      bit 0: output enabled
//   byte  2      drive-strength index (0 8mA .. 3 32mA)
//   bytes 3..5   GPS reference, Hz, 24-bit LE
//   bytes 6..8   N31 - 1, 24-bit LE
//   byte  9      N2_HS - 4
//   bytes 10..12 N2_LS - 1, 24-bit LE
//   byte  13     N1_HS - 4
//   bytes 14..16 NC1_LS - 1, 24-bit LE
//   bytes 17..19 NC2_LS - 1, 24-bit LE
//   byte  20     reserved (command 4 byte 19)
//   byte  21     BW
//   bytes 22..39 0
//   byte  40     firmware >= 280: bit 7 timecode on, bits 0..6 frame-rate index
//   byte  41     firmware >= 280: time-zone offset, quarter hours mod 96
//
// Block byte n + 1 holds what command-4 byte n sets (bytes 3..21).

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "sim/gps_stream.h"

namespace sim {

inline constexpr std::size_t kSettingsBlockLength = 42;
using SettingsBlock = std::array<std::uint8_t, kSettingsBlockLength>;

// Offsets of the settings block.
namespace block {
inline constexpr std::size_t kOutput = 1;
inline constexpr std::size_t kDrive = 2;
inline constexpr std::size_t kGps = 3;
inline constexpr std::size_t kN31 = 6;
inline constexpr std::size_t kN2Hs = 9;
inline constexpr std::size_t kN2Ls = 10;
inline constexpr std::size_t kN1Hs = 13;
inline constexpr std::size_t kNc1Ls = 14;
inline constexpr std::size_t kNc2Ls = 17;
inline constexpr std::size_t kBw = 21;
inline constexpr std::size_t kTimecode = 40;
inline constexpr std::size_t kTimezone = 41;
}  // namespace block

// Command codes of the command index.
enum class Command : std::uint8_t {
  OutputEnable = 1,
  BlinkLed = 2,
  DriveStrength = 3,
  PllSettings = 4,
  RegisterWrite = 5,
  GpsMessage = 8,
  ReadBlock = 10,
  ClockDrift = 11,
  TimecodeSettings = 15,
};

// Firmware from 280 on has the timecode generator: command 15 and bytes 40, 41.
inline constexpr std::uint16_t kFirstTimecodeFirmware = 280;

// The block that command 10 with selector 4 selects for one read. Its content
// is the simulator's choice:
//   byte 1 = 4 (the selector), bytes 2..3 = the last ClockDrift value as
//   received (16-bit LE), byte 4 = the signal-loss count, the rest 0.
inline constexpr std::uint8_t kBlock4Selector = 4;

void PutLe24(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
std::uint32_t GetLe24(std::span<const std::uint8_t> bytes, std::size_t offset);

class DeviceModel {
 public:
  DeviceModel(std::uint16_t firmwareVersion, const SettingsBlock& settings, std::uint8_t statusFlags,
              std::uint8_t signalLossCount);

  // A set-feature request: `report` is what the device received (report ID
  // first), zero-filled by the caller to the device's feature length.
  // Commands of the index are applied; other codes are ignored.
  void ApplyFeatureReport(std::span<const std::uint8_t> report);

  // The answer to a get-feature request, `length` bytes (report ID first,
  // zero fill). Consumes a pending block-4 selection.
  std::vector<std::uint8_t> NextFeatureReport(std::size_t length);

  // One status input report of `length` bytes: byte 1 the
  // signal-loss count, byte 2 the status flags; bit 7 of byte 2 and bytes
  // 3..length-1 belong to the GPS stream.
  std::vector<std::uint8_t> NextInputReport(std::size_t length, std::chrono::microseconds at);

  const SettingsBlock& Settings() const { return m_settings; }
  bool LedBlinking() const { return m_ledBlinking; }
  std::uint8_t StatusFlags() const { return m_statusFlags; }
  std::uint8_t SignalLossCount() const { return m_signalLossCount; }
  void SetStatusFlags(std::uint8_t flags) { m_statusFlags = flags; }
  void SetSignalLossCount(std::uint8_t count) { m_signalLossCount = count; }
  std::int16_t ClockDrift() const { return m_clockDrift; }
  bool Block4Selected() const { return m_block4Selected; }
  // RegisterWrite (command 5): register -> last value written. The register
  // numbers have no meaning here; they do not touch the settings block.
  const std::map<std::uint8_t, std::uint8_t>& Registers() const { return m_registers; }
  // CFG-MSG rates on port 0, by (class, id), as set by command 8.
  const std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>& MessageRates() const {
    return m_messageRates;
  }
  std::uint16_t FirmwareVersion() const { return m_firmwareVersion; }
  GpsStream& Stream() { return m_stream; }

 private:
  void ApplyGpsMessage(std::span<const std::uint8_t> report);

  std::uint16_t m_firmwareVersion;
  SettingsBlock m_settings;
  std::uint8_t m_statusFlags;
  std::uint8_t m_signalLossCount;
  bool m_ledBlinking = false;
  bool m_block4Selected = false;
  std::int16_t m_clockDrift = 0;
  std::map<std::uint8_t, std::uint8_t> m_registers;
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> m_messageRates;
  GpsStream m_stream;
};

}  // namespace sim
