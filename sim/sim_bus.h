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
#include "sim/device_config.h"
#include "sim/request_log.h"

namespace sim {

// A simulated HID bus holding any number of devices. Every device keeps its
// own state across opens, switches, unplugs and replugs.
class SimBus : public hid::Bus {
 public:
  using DeviceId = sim::DeviceId;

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
