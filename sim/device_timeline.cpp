// What happens to the devices with time: input reports emitted every period,
// the timed events, the configured unplug, leaving the bus and coming back.
#include <algorithm>

#include "sim/bus_state.h"
#include "sim/sim_handle.h"

namespace sim {

void BusState::CatchUp(SimDevice& device) {
  CatchUp(device, clock.Now());
}

void BusState::CatchUp(SimDevice& device, microseconds now) {
  if (!device.plugged || now < device.nextReport) return;
  const auto due = static_cast<std::size_t>((now - device.nextReport) / kInputReportPeriod) + 1;
  std::vector<SimHandle*> live;
  for (SimHandle* handle : device.handles) {
    if (handle->Alive()) live.push_back(handle);
  }
  // A foreign device and a bootloader send nothing; reports nobody has open
  // are lost; of a long gap only the last 64 reports can still be queued.
  if (!live.empty() && !device.config.foreign && !device.InBootloader()) {
    for (std::size_t k = due > kInputQueueCapacity ? due - kInputQueueCapacity : 0; k < due; ++k) {
      const microseconds at = device.nextReport + static_cast<std::int64_t>(k) * kInputReportPeriod;
      const auto report = device.model.NextInputReport(device.config.inputReportLength, at);
      for (SimHandle* handle : live) handle->Push(report);
    }
  }
  device.nextReport += static_cast<std::int64_t>(due) * kInputReportPeriod;
}

void BusState::ApplyEvents() {
  const microseconds now = clock.Now();
  for (const auto& device : devices) {
    auto& pending = device->pending;
    for (auto event = pending.begin(); event != pending.end() && device->addedAt + event->at <= now;) {
      if (event->kind == TimedEvent::Kind::ConfiguredUnplug) {
        ++event;  // the device's own: Settle runs it when the device is used
        continue;
      }
      Apply(*device, *event, now);
      event = pending.erase(event);
    }
  }
}

void BusState::Apply(SimDevice& device, const TimedEvent& event, microseconds now) {
  switch (event.kind) {
    case TimedEvent::Kind::Unplug:
      device.plugged = false;
      break;
    case TimedEvent::Kind::Replug:
      if (!device.plugged) {
        device.plugged = true;
        ++device.attachment;
        device.nextReport = now + kInputReportPeriod;
      }
      break;
    case TimedEvent::Kind::StatusFlags:
      // Reports emitted before the event keep the flags they had.
      CatchUp(device, device.addedAt + event.at - microseconds(1));
      device.model.SetStatusFlags(event.statusFlags);
      break;
    case TimedEvent::Kind::ConfiguredUnplug:
      break;  // Settle's
  }
}

void BusState::Settle(SimDevice& device) {
  const microseconds now = clock.Now();
  // The configured unplug waits while the device is off the bus, and happens
  // once (at its time or at its record, whichever comes first).
  auto& pending = device.pending;
  const auto unplug = std::find_if(pending.begin(), pending.end(), [](const TimedEvent& event) {
    return event.kind == TimedEvent::Kind::ConfiguredUnplug;
  });
  if (unplug != pending.end() && device.plugged && now >= device.addedAt + unplug->at) {
    pending.erase(unplug);
    if (!device.config.unplugDone) FaultUnplug(device);
  }
  if (!device.plugged && device.returnAt && now >= *device.returnAt) {
    device.returnAt.reset();
    device.plugged = true;
    ++device.attachment;
    device.mode = device.returnMode;
    device.nextReport = now + kInputReportPeriod;
  }
}

void BusState::Leave(SimDevice& device, microseconds after, DeviceMode mode) {
  device.plugged = false;
  device.returnAt = clock.Now() + after;
  device.returnMode = mode;
}

void BusState::FaultUnplug(SimDevice& device) {
  device.config.unplugDone = true;
  device.bootloader.ClearUnplugFault();
  device.plugged = false;
  device.returnAt.reset();
  if (device.config.replugAfterMs) {
    Leave(device, std::chrono::milliseconds(*device.config.replugAfterMs), device.PowerOnMode());
  }
}

}  // namespace sim
