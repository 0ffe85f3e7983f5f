#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/bootloader_model.h"
#include "sim/device_config.h"
#include "sim/device_model.h"
#include "sim/request_log.h"

namespace sim {

// Each attached device emits one input report every 10 ms of the clock; a
// handle keeps at most 64 unread ones and drops the oldest, as the OS queue of
// a hidraw node does.
inline constexpr std::chrono::microseconds kInputReportPeriod = std::chrono::milliseconds(10);
inline constexpr std::size_t kInputQueueCapacity = 64;

class SimHandle;

// One device on the bus: its configuration, byte model and bootloader, and
// where it is (plugged, off the bus until a time, which attachment).
struct SimDevice {
  using microseconds = std::chrono::microseconds;

  DeviceConfig config;
  std::string path;
  DeviceModel model;
  bool plugged = true;
  std::uint64_t attachment = 0;  // counts replugs: handles of an earlier attachment stay dead
  std::size_t refuseRequests = 0;
  microseconds nextReport{0};       // when the next input report is emitted
  microseconds addedAt{0};          // the time the events count from
  std::vector<TimedEvent> pending;  // the events not yet applied, in time order
  std::vector<SimHandle*> handles;  // every handle not yet destroyed, dead ones too
  BootloaderModel bootloader;
  DeviceMode mode;
  std::optional<microseconds> returnAt;  // off the bus until then, coming back in returnMode
  DeviceMode returnMode = DeviceMode::Application;

  SimDevice(DeviceConfig c, std::string p);

  bool InBootloader() const { return mode == DeviceMode::Bootloader; }
  // The mode a power-up starts in.
  DeviceMode PowerOnMode() const {
    return bootloader.ApplicationValid() ? DeviceMode::Application : DeviceMode::Bootloader;
  }
  // Where the device is, or will be when it is back: a device unplugged for
  // good powers up again when it is next plugged in.
  DeviceMode ModeAhead() const {
    if (returnAt) return returnMode;
    return plugged ? mode : PowerOnMode();
  }
  std::string ProductText() const { return InBootloader() ? config.product + " Bootloader" : config.product; }
  // The serial number the device reports in its present mode.
  const std::optional<std::string>& SerialText() const {
    static const std::optional<std::string> kNone;
    return InBootloader() && !config.bootloaderSerial ? kNone : config.serialNumber;
  }
};

// State shared by the bus and the handles it gave out, so a handle outliving
// the bus stays safe. One mutex guards all of it.
struct BusState {
  using microseconds = std::chrono::microseconds;

  explicit BusState(platform::Clock& c) : clock(c) {}

  platform::Clock& clock;
  std::mutex mutex;
  RequestLog log;
  std::vector<std::unique_ptr<SimDevice>> devices;
  bool logEmptyInputReads = false;

  void Log(const SimDevice& device, RequestKind kind, bool ok, std::vector<std::uint8_t> bytes = {}) {
    log.Add(Request{clock.Now(), device.path, kind, ok, std::move(bytes)});
  }

  SimDevice& At(DeviceId id) const;

  // The timeline (device_timeline.cpp).
  // Emits the input reports due by `until` into the queues of the live handles.
  void CatchUp(SimDevice& device);
  void CatchUp(SimDevice& device, microseconds until);
  // Applies the timed events of every device that are due by now.
  void ApplyEvents();
  void Apply(SimDevice& device, const TimedEvent& event, microseconds now);
  // Runs what is due by now for this device: the configured unplug, the
  // return to the bus.
  void Settle(SimDevice& device);
  // Off the bus now, back after `after` in `mode`; open handles die.
  void Leave(SimDevice& device, microseconds after, DeviceMode mode);
  // The configured unplug (at a time or a record), once per device.
  void FaultUnplug(SimDevice& device);

  // A set-feature request that reached the device; false when it refuses it.
  bool Deliver(SimDevice& device, std::span<const std::uint8_t> report);
};

}  // namespace sim
