#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/bootloader_model.h"
#include "sim/device_model.h"
#include "sim/gps_receiver.h"

namespace sim {

// A device's place on the simulated bus, in the order devices were added.
using DeviceId = std::size_t;

// A fault at a set time, counted from the moment the device was added, so
// that it can be shown from outside (docs/simulator.md). It takes effect at
// the first request (or listing) at or after that time.
struct TimedEvent {
  // ConfiguredUnplug is the device's one configured unplug (the file's
  // "unplug_at_ms"): it happens once per device (DeviceConfig::unplugDone),
  // waits while the device is off the bus, and is followed by the configured
  // replug (DeviceConfig::replugAfterMs).
  enum class Kind { Unplug, Replug, StatusFlags, ConfiguredUnplug };
  std::chrono::microseconds at{0};
  Kind kind = Kind::StatusFlags;
  std::uint8_t statusFlags = 0;  // StatusFlags: byte 2 of the reports from then on (bit 7 aside)

  friend bool operator==(const TimedEvent&, const TimedEvent&) = default;
};

// Identity and stored state of one simulated device. Written from the device's
// documented behaviour; shares no code with the programs.
struct DeviceConfig {
  std::optional<std::string> serialNumber = std::string("SIM001");
  std::uint16_t vendorId = 0;   // 0: the configured DeviceVendorId
  std::uint16_t productId = 0;  // 0: the configured DeviceProductId
  std::uint16_t firmwareVersion = 280;
  std::string manufacturer = "Quorvel Labs";
  std::string product = "Quorvel GPS Clock";
  std::size_t featureReportLength = 65;  // counting the report-ID byte
  std::size_t inputReportLength = 65;    // counting the report-ID byte
  // Settings block bytes 0..41 as the device stores them; the default is the
  // 10 MHz settings, output on, 8 mA, timecode off.
  std::array<std::uint8_t, 42> settings = DefaultSettingsBlock();
  std::uint8_t statusFlags = 0x00;   // byte 2 of the input reports (bit 7 is set while GPS bytes are sent)
  std::uint8_t signalLossCount = 0;  // byte 1 of the input reports
  bool permissionDenied = false;     // opening fails for lack of permission
  bool foreign = false;              // another maker's HID device: not a clock, answers nothing useful
  std::string ubxReplayFile;         // a UBX capture whose bytes the GPS stream replays
  // The replay's pace in NAV-PVT epochs a second (sim/gps_stream.h); none: 2000 bytes a second.
  std::optional<double> ubxReplaySolutionsPerSecond;
  GpsReceiverConfig gps;           // the synthetic GPS receiver (without a replay file)
  std::vector<TimedEvent> events;  // in time order, the configured unplug's time among them

  // Firmware and bootloader (sim/bootloader_model.h).
  DeviceMode mode = DeviceMode::Application;
  bool applicationValid = true;  // a power-up starts the application (else the bootloader)
  bool flashErased = false;      // BootloaderStatus bytes 1, 2 zero: records taken without a pre-transfer
  bool bootloaderSerial = true;  // the bootloader reports the serial number (else it has none)
  std::uint32_t reenumerationMs = 1500;  // off the bus after a switch or a finished transfer
  std::uint32_t recordWriteMs = 4;       // each report the bootloader takes holds the request this long
  BootloaderFaults bootloaderFaults;
  std::optional<std::uint32_t> replugAfterMs;  // after the configured unplug: back this much later
  bool unplugDone = false;                     // the configured unplug has happened (it happens once)

  static std::array<std::uint8_t, 42> DefaultSettingsBlock();
};

}  // namespace sim
