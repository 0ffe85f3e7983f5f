#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hid/bus.h"
#include "platform/clock.h"
#include "sim/bootloader_model.h"
#include "sim/device_model.h"
#include "sim/gps_receiver.h"
#include "sim/request_log.h"

namespace sim {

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
  GpsReceiverConfig gps;             // the synthetic GPS receiver (without a replay file)
  std::vector<TimedEvent> events;    // in time order, the configured unplug's time among them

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

// A simulated HID bus holding any number of devices. Every device keeps its
// own state across opens, switches, unplugs and replugs.
class SimBus : public hid::Bus {
 public:
  using DeviceId = std::size_t;

  explicit SimBus(platform::Clock& clock);
  ~SimBus() override;

  DeviceId Add(DeviceConfig config);  // attached at once, enumerated in the order added
  void Unplug(DeviceId id);           // open handles fail from now on
  void Replug(
      DeviceId id);  // listed again, same state; powers up in application mode unless its flash was erased
  bool IsPlugged(DeviceId id) const;

  // Faults on demand.
  void RefuseNextRequests(DeviceId id, std::size_t count);  // the next `count` feature requests fail
  void SetFeatureReportLength(DeviceId id, std::size_t length);

  // What the device holds now (settings block bytes 0..41).
  std::array<std::uint8_t, 42> StoredSettings(DeviceId id) const;
  bool LedBlinking(DeviceId id) const;
  // The open handles on this device right now.
  std::size_t OpenHandles(DeviceId id) const;

  const RequestLog& Log() const;
  RequestLog& Log();

  // Added for tests and --simulate beyond the first contract:
  std::size_t DeviceCount() const;
  const std::string& Path(DeviceId id) const;  // "sim:<id>", the same across replugs
  // Input-report status bytes from the next report on (earlier reports keep theirs).
  void SetStatusFlags(DeviceId id, std::uint8_t flags);
  void SetSignalLossCount(DeviceId id, std::uint8_t count);
  // The device's whole byte model (registers, CFG-MSG rates, clock drift, block-4 selection).
  const DeviceModel& Model(DeviceId id) const;
  // Successful input reads that delivered nothing are not logged unless this is on.
  void SetLogEmptyInputReads(bool on);
  // Where the device is, or will be when it is back on the bus.
  DeviceMode Mode(DeviceId id) const;
  // The device's configuration as it stands now: serial, firmware version,
  // mode, flash, settings block and the faults already spent.
  DeviceConfig Current(DeviceId id) const;

  std::vector<hid::DeviceInfo> Enumerate() override;
  hid::OpenResult Open(const std::string& path) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace sim
