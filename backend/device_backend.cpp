/*
 * Owns either the hardware bus or a simulation, chosen once in Make; later calls tell which by
 * whether m_simulation is set.
 */
#include "backend/device_backend.h"

#include "hid/hidapi/hardware_bus.h"
#include "sim/simulation.h"

namespace backend {

std::unique_ptr<DeviceBackend> DeviceBackend::Make(const BackendOptions& options, platform::Clock& clock,
                                                   std::string& error) {
  std::unique_ptr<DeviceBackend> backend(new DeviceBackend);
  if (!options.simulate) {
    // A hardware failure still yields a backend and leaves `error` untouched; its reason is kept
    // for HardwareFailure().
    hid::HardwareBus hardware = hid::MakeHardwareBus();
    backend->m_hardware = std::move(hardware.bus);
    backend->m_hardwareFailure = std::move(hardware.failure);
    return backend;
  }
  backend->m_simulation = sim::MakeSimulation(
      {options.simulationFile, options.simulationLogFile, options.simulationStateFile}, clock, error);
  if (!backend->m_simulation) return nullptr;
  return backend;
}

// Defined here because unique_ptr's deleter needs sim::Simulation complete, and the header only
// forward-declares it.
DeviceBackend::~DeviceBackend() = default;

hid::Bus& DeviceBackend::Devices() {
  if (m_simulation) return *m_simulation;
  return *m_hardware;
}

bool DeviceBackend::End(std::string& error) const {
  return !m_simulation || m_simulation->End(error);
}

}  // namespace backend
