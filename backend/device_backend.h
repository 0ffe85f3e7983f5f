#pragma once

#include <memory>
#include <string>

#include "hid/bus.h"
#include "platform/clock.h"

namespace sim {
class Simulation;
}

namespace backend {

// What a command line asks of the devices: --simulate, --simulate=FILE,
// --simulation-log and --simulation-state (file names as the machine's bytes).
struct BackendOptions {
  bool simulate = false;
  std::string simulationFile;       // empty: the default simulated device
  std::string simulationLogFile;    // with simulate: every request, a line each, as it happens
  std::string simulationStateFile;  // with simulate: loaded when it exists, written back by End
};

// The devices a program talks to: the real HID bus, or the simulated devices
// when asked for. It keeps what it made, so that the run's end knows whether
// there is a simulation to end.
class DeviceBackend {
 public:
  // Null, with `error`, when the simulation file, the state file or the log
  // file cannot be used.
  static std::unique_ptr<DeviceBackend> Make(const BackendOptions& options, platform::Clock& clock,
                                             std::string& error);
  ~DeviceBackend();
  DeviceBackend(const DeviceBackend&) = delete;
  DeviceBackend& operator=(const DeviceBackend&) = delete;

  // The bus the program uses: the front one when one was put in front.
  hid::Bus& Bus() { return m_front ? *m_front : Devices(); }
  // The devices' own bus, beneath any front one.
  hid::Bus& Devices();
  // Why the real bus cannot be used (hidapi's module or library could not be
  // loaded, or the library did not start: under Wine, for one); empty when
  // it can, and with simulated devices.
  const std::string& HardwareFailure() const { return m_hardwareFailure; }
  // Puts a bus made over Devices() (a trace) in front of it: Bus() is that
  // bus from now on. It goes before the devices do.
  void PutInFront(std::unique_ptr<hid::Bus> front) { m_front = std::move(front); }

  // The run's end: with simulated devices writes their state to the state
  // file when there is one and checks that every line of the request log was
  // written. True when there is nothing to do or all went well.
  bool End(std::string& error) const;

 private:
  DeviceBackend() = default;

  std::unique_ptr<hid::Bus> m_hardware;           // the real bus, without --simulate
  std::string m_hardwareFailure;                  // why it cannot be used
  std::unique_ptr<sim::Simulation> m_simulation;  // the simulated devices, with it
  std::unique_ptr<hid::Bus> m_front;
};

}  // namespace backend
