#pragma once

#include <cstdint>

namespace core::link {

// Command codes carried in byte 1 of every feature report the configuration
// program sends. Codes 6, 7, 9, 12, 13 and 14 are never sent.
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

// The only block selector the program sends with ReadBlock.
inline constexpr std::uint8_t kBlockSelector4 = 4;

}  // namespace core::link
