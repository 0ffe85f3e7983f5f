/*
 * Presents a set of simulated devices as a HID bus that can be enumerated and opened, with extra
 * controls for tests. The devices, the request log and the mutex live in one BusState, and a
 * device's id is its index there. Methods that touch a device take the mutex first, then look the
 * device up. Those that report where a device stands settle it before reading, since its state
 * moves on with the clock. Open passes the same BusState on to the handle it creates, so bus and
 * handles work on the same devices.
 */
#include "sim/sim_bus.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "hid/device_identity.h"
#include "sim/bus_state.h"
#include "sim/sim_handle.h"
#include "sim/utf8_text.h"

namespace sim {

// Held by shared_ptr because Open hands this same state to every SimHandle it makes.
struct SimBus::Impl {
  std::shared_ptr<BusState> shared;
};

SimBus::SimBus(platform::Clock& clock) : m_impl(std::make_unique<Impl>()) {
  m_impl->shared = std::make_shared<BusState>(clock);
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
SimBus::~SimBus() = default;

// The id is the device count before the insertion, so the first device gets id 0 and path "sim:0".
// Devices are held by pointer, so a SimDevice stays at its address when the vector grows; Open
// relies on that when it gives a handle a reference.
SimBus::DeviceId SimBus::Add(DeviceConfig config) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  const DeviceId id = shared.devices.size();
  auto device = std::make_unique<SimDevice>(std::move(config), "sim:" + std::to_string(id));
  device->addedAt = shared.clock.Now();
  device->nextReport = shared.clock.Now() + kInputReportPeriod;
  // The stream subtracts this origin from the clock's time, so the GPS receiver's device time is 0
  // at the moment of adding.
  device->model.Stream().SetTimeOrigin(device->addedAt);
  shared.devices.push_back(std::move(device));
  return id;
}

void SimBus::Unplug(DeviceId id) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.At(id).plugged = false;
}

// Does nothing for a device that is already plugged, so its mode, attachment number and report
// schedule are not disturbed. Otherwise a return still scheduled is cancelled, and reports start
// one full period from now instead of on the schedule from before the unplug.
void SimBus::Replug(DeviceId id) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  if (device.plugged) return;
  device.plugged = true;
  device.returnAt.reset();
  device.mode = device.PowerOnMode();
  ++device.attachment;
  device.nextReport = shared.clock.Now() + kInputReportPeriod;
}

bool SimBus::IsPlugged(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).plugged;
}

// Sets the count rather than adding to it: 3 followed by 2 leaves 2, and 0 cancels what remains.
void SimBus::RefuseNextRequests(DeviceId id, std::size_t count) {
  std::lock_guard lock(m_impl->shared->mutex);
  m_impl->shared->At(id).refuseRequests = count;
}

void SimBus::SetFeatureReportLength(DeviceId id, std::size_t length) {
  std::lock_guard lock(m_impl->shared->mutex);
  m_impl->shared->At(id).config.featureReportLength = length;
}

std::array<std::uint8_t, 42> SimBus::StoredSettings(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).model.Settings();
}

bool SimBus::LedBlinking(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).model.LedBlinking();
}

std::size_t SimBus::OpenHandles(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).handles.size();
}

const RequestLog& SimBus::Log() const {
  return m_impl->shared->log;
}
RequestLog& SimBus::Log() {
  return m_impl->shared->log;
}

std::size_t SimBus::DeviceCount() const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->devices.size();
}

const std::string& SimBus::Path(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).path;
}

void SimBus::SetStatusFlags(DeviceId id, std::uint8_t flags) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  shared.CatchUp(device);  // reports already due keep the old status
  device.model.SetStatusFlags(flags);
}

void SimBus::SetSignalLossCount(DeviceId id, std::uint8_t count) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  // As for the status flags, reports already due must go out with the old count before it changes.
  shared.CatchUp(device);
  device.model.SetSignalLossCount(count);
}

const DeviceModel& SimBus::Model(DeviceId id) const {
  std::lock_guard lock(m_impl->shared->mutex);
  return m_impl->shared->At(id).model;
}

// Const covers only the pointer to the shared state: settling may still change the device.
DeviceMode SimBus::Mode(DeviceId id) const {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  shared.Settle(device);
  return device.ModeAhead();
}

// Starts from a copy of the configuration and overwrites what has changed while running; the
// device's own configuration stays as it is.
DeviceConfig SimBus::Current(DeviceId id) const {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  SimDevice& device = shared.At(id);
  shared.Settle(device);
  DeviceConfig current = device.config;
  current.mode = device.ModeAhead();
  current.applicationValid = device.bootloader.ApplicationValid();
  current.flashErased = device.bootloader.FlashErased();
  // An unplug that has already happened is taken out of the copy, so a device built from it does
  // not carry the spent fault.
  if (current.unplugDone) current.bootloaderFaults.unplugAtRecord = 0;
  current.settings = device.model.Settings();
  current.statusFlags = device.model.StatusFlags();
  current.signalLossCount = device.model.SignalLossCount();
  return current;
}

void SimBus::SetLogEmptyInputReads(bool on) {
  std::lock_guard lock(m_impl->shared->mutex);
  m_impl->shared->logEmptyInputReads = on;
}

std::vector<hid::DeviceInfo> SimBus::Enumerate() {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.ApplyEvents();
  std::vector<hid::DeviceInfo> list;
  for (const auto& device : shared.devices) {
    // Settled before the plugged test, so that the test and the mode read below see the device as
    // of now.
    shared.Settle(*device);
    if (!device->plugged) continue;
    const DeviceConfig& c = device->config;
    hid::DeviceInfo info;
    info.path = device->path;
    if (device->InBootloader()) {
      info.vendorId = hid::identity::BootloaderVendorId;
      info.productId = hid::identity::BootloaderProductId;
      info.releaseNumber = kBootloaderRelease;
    } else {
      // A configured id of 0 selects the default, separately for vendor and product. These
      // overrides apply in application mode only; the bootloader branch uses fixed ids.
      info.vendorId = c.vendorId != 0 ? c.vendorId : hid::identity::DeviceVendorId;
      info.productId = c.productId != 0 ? c.productId : hid::identity::DeviceProductId;
      info.releaseNumber = c.firmwareVersion;
    }
    if (const auto& reported = device->SerialText()) {
      std::string serial = DescriptorText(*reported);
      if (!serial.empty()) info.serialNumber = std::move(serial);  // empty counts as none
    }
    info.manufacturer = DescriptorText(c.manufacturer);
    info.product = DescriptorText(device->ProductText());
    list.push_back(std::move(info));
  }
  return list;
}

// An unknown path and an unplugged device give the same NotFound and ENOENT. The plugged test
// comes before the permission test, so an unplugged device that also denies permission reports
// NotFound.
hid::OpenResult SimBus::Open(const std::string& path) {
  auto& shared = *m_impl->shared;
  std::lock_guard lock(shared.mutex);
  shared.ApplyEvents();
  hid::OpenResult result;
  auto found = std::find_if(shared.devices.begin(), shared.devices.end(),
                            [&](const auto& d) { return d->path == path; });
  if (found == shared.devices.end()) {
    // Not a device of this bus: nothing to log it against but the path.
    shared.log.Add(Request{shared.clock.Now(), path, RequestKind::Open, false, {}});
    result.error = hid::OpenError::NotFound;
    result.raw = ENOENT;
    return result;
  }
  SimDevice& device = **found;
  shared.Settle(device);
  if (!device.plugged) {
    result.error = hid::OpenError::NotFound;
    result.raw = ENOENT;
  } else if (device.config.permissionDenied) {
    result.error = hid::OpenError::NoPermission;
    result.raw = EACCES;
  } else {
    shared.CatchUp(device);  // a new handle sees only the reports emitted from now on
    result.device = std::make_unique<SimHandle>(m_impl->shared, device);
    result.error = hid::OpenError::None;
    result.raw = 0;
  }
  // Logged after the outcome is known, so refused opens appear too, marked as failed.
  shared.Log(device, RequestKind::Open, result.device != nullptr);
  return result;
}

}  // namespace sim
