#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/link/hid_transport.h"
#include "core/updater/followed_device.h"
#include "hid/bus.h"
#include "hid/device_info.h"

namespace core::updater {

// The updater's link to one device, in whichever mode it runs. One handle
// carries the feature reports and the string reads. The start-up search
// chooses the device; every later search finds that device again.
class UpdaterLink : public link::HidTransport {
 public:
  // With `serial`, only the device that reports that serial number is taken;
  // without, only a device that is attached alone.
  explicit UpdaterLink(hid::Bus& bus, std::optional<std::string> serial = std::nullopt)
      : m_bus(bus), m_serial(std::move(serial)) {}

  hid::DeviceInfo Attributes;  // the open device's identity
  std::size_t FeatureReportByteLength = 0;

  // The start-up search: chooses the device (ChooseDevice), opens it and
  // follows it from now on; true when one was opened. The caller closes the
  // link beforehand.
  bool FindTheHid();
  const std::optional<std::string>& RequestedSerial() const { return m_serial; }
  // Why the last FindTheHid opened nothing (Choice::One: the open failed).
  link::Choice LastChoice() const { return m_choice; }
  // The updater's devices the last search saw.
  const std::vector<link::AttachedDevice>& Attached() const { return m_attached; }
  // True when no serial number was given and other devices than the open
  // one are attached now (a device plugged in since the start-up search).
  bool OthersAttached();

  // Notes what is on the bus before a flow switches the device, so that the
  // searches after it tell the device from the others.
  void NoteBusBeforeSwitch();
  // Finds the followed device again in the wanted mode and opens it; true
  // when opened. Found::CannotTell in LastFound() when a device without a
  // serial number appeared that cannot be told from others.
  bool FindAgain(Wanted wanted);
  Found LastFound() const { return m_found; }
  // The device now reports `serial` (a serial-number report it took).
  void Follow(std::string serial) { m_followed.serial = std::move(serial); }
  const std::optional<std::string>& FollowedSerial() const { return m_followed.serial; }

  link::DeviceMode Mode() const { return link::ModeOf(Attributes); }

  // False when no device is open, the report is empty (it did not fit) or the
  // device refused it.
  bool Send(std::span<const std::uint8_t> report);
  // Reads a feature report of FeatureReportByteLength bytes into `buffer`.
  bool Read(std::vector<std::uint8_t>& buffer);

 private:
  // Lists the updater's devices into m_attached (and their listings).
  void Scan();
  bool Open(std::size_t index);

  hid::Bus& m_bus;
  std::optional<std::string> m_serial;
  std::vector<link::AttachedDevice> m_attached;
  std::vector<hid::DeviceInfo> m_listed;  // m_attached's listings, in the same order
  link::Choice m_choice = link::Choice::None;
  FollowedDevice m_followed;
  Found m_found = Found::NotYet;
};

}  // namespace core::updater
