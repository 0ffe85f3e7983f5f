#pragma once

// Which device the updater works on. With several devices attached it never
// guesses: the start-up search takes the device named by its serial number,
// or the only one attached; every later search (after the bootloader switch,
// after the transfer) finds that same device again, by its serial number.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hid/device_info.h"

namespace core::updater {

enum class DeviceMode { Application, Bootloader };

DeviceMode ModeOf(const hid::DeviceInfo& info);

// One of the updater's devices (either mode) as the bus lists it.
struct AttachedDevice {
  std::string path;
  std::optional<std::string> serial;  // none: it reports none
  DeviceMode mode = DeviceMode::Application;

  friend bool operator==(const AttachedDevice&, const AttachedDevice&) = default;
};

// One of the updater's devices as the bus lists it.
AttachedDevice AttachedOf(const hid::DeviceInfo& info);

// "SIM001 (application mode), SIM002 (bootloader mode), a device without a
// serial number (bootloader mode)", as UTF-8.
std::string DescribeAttached(const std::vector<AttachedDevice>& devices);

// The start-up search's choice.
enum class Choice {
  One,           // the device named by the serial number, or the only one attached
  None,          // nothing attached in either mode
  Several,       // several attached and no serial number to tell them apart
  NoSuchSerial,  // devices attached, none with the serial number asked for
};

struct ChoiceResult {
  Choice choice = Choice::None;
  std::size_t index = 0;  // into the attached devices, for Choice::One
};

ChoiceResult ChooseDevice(const std::vector<AttachedDevice>& attached,
                          const std::optional<std::string>& serial);

// Which devices a later search takes.
enum class Wanted {
  EitherMode,  // the return after the transfer
  Bootloader,  // after the switch report
};

// The device a flow follows from one re-enumeration to the next.
struct FollowedDevice {
  std::optional<std::string> serial;  // the serial number it was chosen by, or reported then
  // Taken just before the flow's switch (or at the click, for a device already
  // in its bootloader):
  std::size_t devicesBefore = 0;                 // the updater's devices on the bus
  std::vector<AttachedDevice> otherBootloaders;  // devices other than this one in bootloader mode
};

enum class Found {
  Device,     // the followed device
  NotYet,     // not on the bus (yet)
  CannotTell  // a device without a serial number appeared that cannot be told from the others
};

struct FollowResult {
  Found found = Found::NotYet;
  std::size_t index = 0;  // into `now`, for Found::Device
};

// Finds the followed device among `now` in the wanted mode. A device that was
// already in bootloader mode before the flow began is never taken for it. A
// device that reports the followed serial number is; one that reports no
// serial number (a bootloader may report none) is taken only when the
// followed device was the only one on the bus then and is the only one now.
FollowResult FindFollowed(const FollowedDevice& followed, const std::vector<AttachedDevice>& now,
                          Wanted wanted);

}  // namespace core::updater
