#pragma once

// The simulated device's bootloader and the two reports that either mode takes.
//
// Reports, each report ID 0 first (bytes 1.. below), zero-filled:
//
//   bootloader switch   bytes 1..3 BootloaderSwitchSequence: leave the bus and
//                       come back in bootloader mode (from either mode)
//   serial number       bytes 1..2 "SN", bytes 3..8 the new serial number
//                       (either mode; a 0 byte ends it early)
//   pre-transfer        bytes 1..8 PreTransferSequence (bootloader): erase the
//                       flash; the application is gone until a whole image is in
//   firmware data       bytes 1..40 one record of sim/firmware_records.h
//                       (bootloader), anything else sent in bootloader mode
//
// BootloaderStatus, the answer to every get-feature in bootloader mode:
//   byte 1  1 while the flash holds data (send the pre-transfer), else 0
//   byte 2  0
//   bytes 3..6 records taken in the current transfer (32-bit LE), the rest 0
//
// Records: the transfer starts with a header record after an erase, takes data
// records and ends with the end record, after which the device leaves the bus
// and comes back in application mode with the firmware version of the header.
// A record that breaks this order, has a bad checksum, arrives while the flash
// is not erased, or is the configured refused record, is refused: the request
// fails and the transfer starts over (the flash then needs erasing again).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

enum class DeviceMode { Application, Bootloader };

// A fixed bootloader release number (reads 1.0) for the bus listing.
inline constexpr std::uint16_t kBootloaderRelease = 0x0100;

bool IsBootloaderSwitch(std::span<const std::uint8_t> report);
// The serial number a serial-number report carries; nullopt for other reports.
std::optional<std::string> SerialNumberIn(std::span<const std::uint8_t> report);

// What a report sent to the bootloader asks of the bus.
enum class BootloaderAction {
  Accept,
  Refuse,
  Leave,   // accepted; leave the bus and come back (mode: see ReturnMode)
  Unplug,  // the configured unplug: the request fails, the device is gone
};

struct BootloaderFaults {
  std::uint32_t refuseRecord = 0;    // refuse this record of a transfer (1 = the first), 0 none
  std::uint32_t unplugAtRecord = 0;  // unplug when this record arrives, 0 none
};

class BootloaderModel {
 public:
  BootloaderModel(bool flashErased, bool applicationValid, BootloaderFaults faults)
      : m_erased(flashErased), m_applicationValid(applicationValid), m_faults(faults) {}

  std::vector<std::uint8_t> StatusReport(std::size_t length) const;
  BootloaderAction Apply(std::span<const std::uint8_t> report);

  // After Leave: the mode the device comes back in, and for application mode
  // the firmware version it then runs.
  DeviceMode ReturnMode() const { return m_returnMode; }
  std::uint16_t InstalledVersion() const { return m_installedVersion; }

  bool FlashErased() const { return m_erased; }
  bool ApplicationValid() const { return m_applicationValid; }
  std::uint32_t RecordsTaken() const { return m_records; }
  // The configured unplug fires once.
  void ClearUnplugFault() { m_faults.unplugAtRecord = 0; }

 private:
  BootloaderAction Refuse();

  bool m_erased;
  bool m_applicationValid;
  BootloaderFaults m_faults;
  std::uint32_t m_records = 0;  // records taken in the current transfer
  std::uint16_t m_headerVersion = 0;
  std::uint16_t m_installedVersion = 0;
  DeviceMode m_returnMode = DeviceMode::Bootloader;
};

}  // namespace sim
