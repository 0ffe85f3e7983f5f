/*
 * Builds a simulated device from its configuration and hands it the set-feature reports sent to
 * it. Deliver() takes a serial number first, whatever the mode, then passes the report to the
 * application model or the bootloader. The bootloader's answer decides whether the device waits,
 * refuses, is unplugged or leaves the bus.
 */
#include "sim/bus_state.h"

#include <stdexcept>

namespace sim {

// `config` is declared first and so initialised first; the members after it read `config`, because
// `c` has been moved from by then.
SimDevice::SimDevice(DeviceConfig c, std::string p)
    : config(std::move(c)),
      path(std::move(p)),
      model(config.firmwareVersion, config.settings, config.statusFlags, config.signalLossCount),
      pending(config.events),
      bootloader(config.flashErased, config.applicationValid, config.bootloaderFaults),
      mode(config.mode) {
  model.Stream().SetReceiver(config.gps);
  model.Stream().SetReplayFile(config.ubxReplayFile, config.ubxReplaySolutionsPerSecond);
}

// An id is an index into `devices`. The reference is to an object held by unique_ptr, so it stays
// valid when the vector grows.
SimDevice& BusState::At(DeviceId id) const {
  if (id >= devices.size()) throw std::out_of_range("sim::SimBus: no device with this id");
  return *devices[id];
}

bool BusState::Deliver(SimDevice& device, std::span<const std::uint8_t> report) {
  const microseconds away = std::chrono::milliseconds(device.config.reenumerationMs);
  if (auto serial = SerialNumberIn(report)) {
    device.config.serialNumber = std::move(*serial);
    return true;
  }
  if (!device.InBootloader()) {
    if (IsBootloaderSwitch(report)) {
      Leave(device, away, DeviceMode::Bootloader);
    } else {
      device.model.ApplyFeatureReport(report);
    }
    return true;
  }
  switch (device.bootloader.Apply(report)) {
    case BootloaderAction::Accept:
      // Writing flash takes time: the request returns when it is done.
      clock.Sleep(std::chrono::milliseconds(device.config.recordWriteMs));
      return true;
    case BootloaderAction::Refuse:
      return false;
    case BootloaderAction::Unplug:
      FaultUnplug(device);
      return false;
    case BootloaderAction::Leave:
      if (device.bootloader.ReturnMode() == DeviceMode::Application) {
        // The new firmware starts afresh with the stored settings.
        device.config.firmwareVersion = device.bootloader.InstalledVersion();
        // Takes the settings, flags and count from the old model, so it must be built before the
        // assignment below replaces that model. The stream is set up again from the configuration,
        // as in the constructor.
        DeviceModel fresh(device.config.firmwareVersion, device.model.Settings(), device.model.StatusFlags(),
                          device.model.SignalLossCount());
        fresh.Stream().SetReplayFile(device.config.ubxReplayFile, device.config.ubxReplaySolutionsPerSecond);
        fresh.Stream().SetReceiver(device.config.gps);
        device.model = std::move(fresh);
      }
      Leave(device, away, device.bootloader.ReturnMode());
      return true;
  }
  return false;
}

}  // namespace sim
