#pragma once

// Which device the user means. With several devices attached it never
// guesses: it takes the device named by its serial number (--serial, or the
// pick of the window's list), or the only one attached.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hid/device_info.h"

namespace core::link {

enum class DeviceMode { Application, Bootloader };

DeviceMode ModeOf(const hid::DeviceInfo& info);

// One of the product's devices (either mode) as the bus lists it.
struct AttachedDevice {
  std::string path;
  std::optional<std::string> serial;  // none: it reports none
  DeviceMode mode = DeviceMode::Application;

  friend bool operator==(const AttachedDevice&, const AttachedDevice&) = default;
};

AttachedDevice AttachedOf(const hid::DeviceInfo& info);

// "SIM001 (application mode), SIM002 (bootloader mode), a device without a
// serial number (bootloader mode)", as UTF-8.
std::string DescribeAttached(const std::vector<AttachedDevice>& devices);

// What the choice found.
enum class Choice {
  One,           // the device named by the serial number, or the only one attached
  None,          // nothing attached that could be taken
  Several,       // several attached and no serial number to tell them apart
  NoSuchSerial,  // devices attached, none with the serial number asked for
};

struct ChoiceResult {
  Choice choice = Choice::None;
  std::size_t index = 0;  // into the candidates, for Choice::One
};

// A candidate's serial number: a device the bus lists, or a listed serial number.
inline const std::optional<std::string>& SerialOf(const AttachedDevice& device) {
  return device.serial;
}
inline const std::string& SerialOf(const std::string& serial) {
  return serial;
}

// The device the user means among `candidates`, in the bus's order: the one
// that reports `serial`, or without a serial number the only candidate.
template <typename Candidate>
ChoiceResult ChooseDevice(const std::vector<Candidate>& candidates,
                          const std::optional<std::string>& serial) {
  if (candidates.empty()) return {Choice::None};
  if (serial) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (SerialOf(candidates[i]) == *serial) return {Choice::One, i};
    }
    return {Choice::NoSuchSerial};
  }
  if (candidates.size() > 1) return {Choice::Several};
  return {Choice::One, 0};
}

}  // namespace core::link
