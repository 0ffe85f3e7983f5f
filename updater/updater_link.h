#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hid/bus.h"
#include "hid/device_info.h"

namespace updater {

enum class DeviceMode { Application, Bootloader };

// Which devices a search takes.
enum class Wanted {
  EitherMode,  // the first device in either mode (the search at start-up and after the transfer)
  Bootloader,  // the first device in bootloader mode (after the switch report)
};

// The updater's link to one device, in whichever mode it runs. One handle
// carries the feature reports and the string reads.
class UpdaterLink {
 public:
  // With `serial`, only the device that reports that serial number is taken.
  explicit UpdaterLink(hid::Bus& bus, std::optional<std::string> serial = std::nullopt)
      : m_bus(bus), m_serial(std::move(serial)) {}

  hid::DeviceInfo Attributes;  // the open device's identity
  std::size_t FeatureReportByteLength = 0;
  bool Connected = false;
  std::int32_t LastResult = 0;  // raw result of the last platform call for the device

  // Searches for the device and opens it; true when one was opened. The
  // caller stores the result in Connected and closes the link beforehand.
  bool FindTheHid(Wanted wanted = Wanted::EitherMode);
  // Closes the handle if one is open; safe on a closed link.
  void Close();
  bool IsOpen() const { return m_device != nullptr; }
  DeviceMode Mode() const;

  // False when no device is open, the report is empty (it did not fit) or the
  // device refused it.
  bool Send(std::span<const std::uint8_t> report);
  // Reads a feature report of FeatureReportByteLength bytes into `buffer`.
  bool Read(std::vector<std::uint8_t>& buffer);

  std::optional<std::string> ReadManufacturerString();
  std::optional<std::string> ReadProductString();
  std::optional<std::string> ReadSerialNumberString();

 private:
  hid::Bus& m_bus;
  std::optional<std::string> m_serial;
  std::unique_ptr<hid::Device> m_device;
};

}  // namespace updater
