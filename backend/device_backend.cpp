#include "backend/device_backend.h"

#include "hid/hidapi/hidapi_bus.h"
#include "sim/simulation.h"

namespace backend {

std::unique_ptr<DeviceBackend> DeviceBackend::Make(const BackendOptions& options, platform::Clock& clock,
                                                   std::string& error) {
  std::unique_ptr<DeviceBackend> backend(new DeviceBackend);
  if (!options.simulate) {
    backend->m_hardware = std::make_unique<hid::HidapiBus>();
    return backend;
  }
  backend->m_simulation = sim::MakeSimulation(
      {options.simulationFile, options.simulationLogFile, options.simulationStateFile}, clock, error);
  if (!backend->m_simulation) return nullptr;
  return backend;
}

DeviceBackend::~DeviceBackend() = default;

hid::Bus& DeviceBackend::Devices() {
  if (m_simulation) return *m_simulation;
  return *m_hardware;
}

std::string DeviceBackend::HardwareFailure() const {
  return m_hardware ? m_hardware->StartFailure() : std::string();
}

bool DeviceBackend::End(std::string& error) const {
  return !m_simulation || m_simulation->End(error);
}

}  // namespace backend
