#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "backend/device_backend.h"
#include "cli/reply.h"
#include "core/session/device_session.h"
#include "platform/clock.h"

namespace CLI {
class App;
}

namespace cli {

// What to do about a device that cannot be opened.
inline constexpr const char* kUdevHint =
    "install the udev rule that comes with quorvel (see its README), then unplug and replug the device";

// What every command that talks to a device takes.
struct DeviceOptions {
  std::optional<std::string> serial;  // none: the one device attached
  bool simulate = false;
  std::string simulationFile;       // with simulate: the devices' file (empty: the default device)
  std::string simulationLogFile;    // with simulate: the request log
  std::string simulationStateFile;  // with simulate: the devices' state, loaded when it exists, saved at exit
  bool json = false;
  bool trace = false;  // every report sent and received, on the error stream
};

// Registers --serial, --simulate[=FILE], --simulation-log, --simulation-state,
// --json and --trace on `command`.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options);

// What is wrong with the options as a whole ("--simulation-log needs
// --simulate"); empty when nothing.
std::string UsageProblem(const DeviceOptions& options);

// --serial as a device reports it: Latin-1, while the command line is UTF-8
// (none without --serial). False, with the message, when it holds a
// character that Latin-1 lacks: no device can report it.
bool DeviceSerial(const DeviceOptions& options, std::optional<std::string>& serial, std::string& problem);

// `--simulate=FILE` becomes `--simulate --simulation-file FILE`, so that a
// plain `--simulate` never takes the next argument for its file.
std::vector<std::string> SplitSimulateArguments(int argc, const char* const* argv);

// A bus, a clock and a session on the device the options select, opened and
// read back as the window does at its start. Closes as the window's unload,
// then ends the simulation (backend::DeviceBackend::End); a failure there is
// said on stderr and sets FailedAtClose().
class OpenDevice {
 public:
  ~OpenDevice();

  // Opens the device; on failure says why through `reply` (whose status is
  // then the exit status).
  static std::unique_ptr<OpenDevice> Open(const DeviceOptions& options, Reply& reply);

  core::session::DeviceSession& Session() { return *m_session; }
  const core::session::DeviceState& State() const { return m_state; }
  // The serial number as the device reports it (Latin-1 bytes).
  const std::string& Serial() const { return m_serial; }
  // Reads the settings again (after a change).
  bool Reread(Reply& reply);
  // The status byte of the first queued input report, when one arrives.
  std::optional<std::uint8_t> ReadStatusFlags();

 private:
  OpenDevice() = default;

  DeviceOptions m_options;
  platform::SteadyClock m_clock;
  std::unique_ptr<backend::DeviceBackend> m_devices;
  std::unique_ptr<core::session::DeviceSession> m_session;
  core::session::DeviceState m_state;
  std::string m_serial;
  std::ostream* m_out = nullptr;  // where a failure at the close is answered in JSON
};

// The devices the options name: the simulated devices or the real ones,
// traced to `trace` with --trace. Null with `error` when the simulation
// cannot start, or the real devices' HID library.
std::unique_ptr<backend::DeviceBackend> MakeDevices(const DeviceOptions& options, platform::Clock& clock,
                                                    std::ostream& trace, std::string& error);
// The kind of MakeDevices' failure: the simulation's files are bad usage, a
// HID library that cannot start a failure of the device.
Failure MakeDevicesFailure(const DeviceOptions& options);

}  // namespace cli
