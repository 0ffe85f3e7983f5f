#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_bus.h"

namespace sim {

// Settings as a person states them, in the units of the window's fields
// each one given is encoded into the settings block,
// the others are left as they are.
struct SettingsFields {
  std::optional<bool> outputEnabled;         // byte 1 bit 0
  std::optional<std::uint8_t> drive;         // byte 2
  std::optional<std::uint32_t> gps;          // bytes 3..5, Hz
  std::optional<std::uint32_t> n31;          // bytes 6..8 hold N31 - 1
  std::optional<std::uint32_t> n2Hs;         // byte 9 holds N2_HS - 4
  std::optional<std::uint32_t> n2Ls;         // bytes 10..12 hold N2_LS - 1
  std::optional<std::uint32_t> n1Hs;         // byte 13 holds N1_HS - 4
  std::optional<std::uint32_t> nc1Ls;        // bytes 14..16 hold NC1_LS - 1
  std::optional<std::uint32_t> nc2Ls;        // bytes 17..19 hold NC2_LS - 1
  std::optional<std::uint8_t> bw;            // byte 21
  std::optional<bool> timecodeOn;            // byte 40 bit 7
  std::optional<std::uint8_t> framerate;     // byte 40 bits 0..6
  std::optional<std::uint8_t> timezoneByte;  // byte 41
};

// Encodes the fields given. The caller keeps each value in its field's range
// (the loader checks them); out-of-range values are cut to the field's bits.
void ApplySettingsFields(SettingsBlock& block, const SettingsFields& fields);

// `--simulate`: one device, firmware 280, timecode off, the 10 MHz settings,
// output on, 8 mA.
std::vector<DeviceConfig> DefaultSimulation();

// Limits of what a simulation file may hold. No valid file comes near them;
// past them a file is refused with a message, before it is read or parsed.
inline constexpr std::uintmax_t kMaxSimulationFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxNesting = 16;  // arrays and objects, one inside the other

// `--simulate=FILE`: the devices a JSON file describes (docs/simulator.md).
// The file must be a regular file of at most kMaxSimulationFileBytes
// (platform/user_file.h). On failure: nullopt, and `error` says what and where.
std::optional<std::vector<DeviceConfig>> LoadSimulation(const std::filesystem::path& path,
                                                        std::string& error);
// The same from text; relative "ubx_replay" paths are resolved against `baseDir`.
std::optional<std::vector<DeviceConfig>> ParseSimulation(std::string_view json,
                                                         const std::filesystem::path& baseDir,
                                                         std::string& error);

// Adds the devices in order; returns their ids.
std::vector<SimBus::DeviceId> AddDevices(SimBus& bus, const std::vector<DeviceConfig>& devices);

}  // namespace sim
