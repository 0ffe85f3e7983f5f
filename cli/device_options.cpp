/*
 * Defines the options shared by the device commands and opens the one device a command works on.
 * OpenDevice::Open checks the option combination, makes the real or simulated backend, scans,
 * chooses and opens a device, then reads its settings; a failure at any step is reported through
 * the Reply and yields a null pointer. The destructor unloads the session and ends the backend, so
 * cleanup also happens when Open gives up after the session was created. Serial numbers are
 * Latin-1 inside and converted to UTF-8 for messages.
 */
#include "cli/device_options.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <vector>

#include "cli/exit_status.h"
#include "cli/option_checks.h"
#include "cli/terminal_text.h"
#include "cli/trace_bus.h"
#include "hid/latin1.h"
#include "sim/sim_config.h"

namespace cli {
namespace {

// The "=" is part of the prefix, so a bare --simulate does not match and passes through unchanged.
constexpr std::string_view kSimulatePrefix = "--simulate=";
// How long `show` waits for the first input report.
constexpr auto kStatusWait = std::chrono::milliseconds(500);
// With a wait of 500 ms this allows about 50 reads before ReadStatusFlags gives up.
constexpr auto kStatusPoll = std::chrono::milliseconds(10);

}  // namespace

void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
  command
      .add_option("--serial", options.serial, "the device's serial number (needed when several are attached)")
      ->check(NonEmpty())
      ->option_text("SERIAL");
  command.add_flag(
      "--simulate", options.simulate,
      "use a simulated device instead of real hardware; --simulate=FILE reads the devices from FILE");
  // The empty group hides the option from the help. SplitSimulateArguments produces it from
  // --simulate=FILE.
  command.add_option("--simulation-file", options.simulationFile)
      ->group("")
      ->option_text("FILE")
      ->check(UserFile(sim::kMaxSimulationFileBytes));
  command
      .add_option("--simulation-log", options.simulationLogFile,
                  "with --simulate: write every request the simulated devices receive to FILE")
      ->check(NonEmpty())
      ->option_text("FILE");
  command
      .add_option("--simulation-state", options.simulationStateFile,
                  "with --simulate: load the simulated devices' state from FILE when it exists and write it "
                  "back at exit")
      ->check(NonEmpty())
      ->option_text("FILE");
  command.add_flag("--json", options.json, "answer in JSON");
  command.add_flag("--trace", options.trace,
                   "write every report sent to the device and received from it to standard error, in hex");
}

std::vector<std::string> SplitSimulateArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program name. "--simulate=a.json" becomes three arguments:
  // --simulate, --simulation-file and a.json; this way --simulate stays a plain flag and the file
  // gets its own check.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kSimulatePrefix)) {
      args.emplace_back("--simulate");
      args.emplace_back("--simulation-file");
      args.emplace_back(arg.substr(kSimulatePrefix.size()));
    } else {
      args.emplace_back(arg);
    }
  }
  return args;
}

std::string UsageProblem(const DeviceOptions& options) {
  if (options.simulate) return {};
  // The message names --simulate=FILE because --simulation-file does not appear in the help.
  if (!options.simulationFile.empty()) return "--simulate=FILE needs --simulate";
  if (!options.simulationLogFile.empty()) return "--simulation-log needs --simulate";
  if (!options.simulationStateFile.empty()) return "--simulation-state needs --simulate";
  return {};
}

// True with an empty `serial` means that none was asked for. Text that has no Latin-1 form cannot
// match a device, so it gives false and a reason without any search.
bool DeviceSerial(const DeviceOptions& options, std::optional<std::string>& serial, std::string& problem) {
  serial.reset();
  if (!options.serial) return true;
  serial = hid::Latin1FromUtf8(*options.serial);
  if (serial) return true;
  problem = "no device with serial number " + *options.serial +
            " is attached (a serial number holds Latin-1 characters only)";
  return false;
}

std::unique_ptr<backend::DeviceBackend> MakeDevices(const DeviceOptions& options, platform::Clock& clock,
                                                    std::ostream& trace, std::string& error) {
  auto devices = backend::DeviceBackend::Make(
      {options.simulate, options.simulationFile, options.simulationLogFile, options.simulationStateFile},
      clock, error);
  // A null backend skips this and is returned at the end, with `error` as Make left it. A backend
  // that exists but reports a hardware failure is dropped here, so a caller only has to test for
  // null.
  if (devices && !devices->HardwareFailure().empty()) {
    error = "the HID devices cannot be used: " + devices->HardwareFailure();
    return nullptr;
  }
  // Done before Open asks for Bus(), so the session is created with the trace already in place,
  // ahead of the scan.
  if (devices && options.trace)
    devices->PutInFront(std::make_unique<TraceBus>(devices->Devices(), clock, trace));
  return devices;
}

Failure MakeDevicesFailure(const DeviceOptions& options) {
  // With --simulate, a backend that cannot be made counts as bad usage; with real hardware it is a
  // device failure.
  return options.simulate ? Failure::Usage : Failure::DeviceFailed;
}

OpenDevice::~OpenDevice() {
  // Without a session, Open stopped early and m_devices may be null, so there is nothing to unload
  // or end.
  if (!m_session) return;
  m_session->Unload();
  std::string error;
  // The session is unloaded before the backend under it is ended. A destructor cannot return a
  // status, so a failure here is recorded in FailedAtClose().
  if (!m_devices->End(error)) {
    std::fprintf(stderr, "quorvel-cli: %s\n", error.c_str());
    // The answer is out already: the last line says that the run failed after all.
    if (m_options.json && m_out) *m_out << JsonLine(FailureJson(Failure::StateNotSaved, error)) << std::endl;
    FailedAtClose() = true;
  }
}

std::unique_ptr<OpenDevice> OpenDevice::Open(const DeviceOptions& options, Reply& reply) {
  if (const std::string problem = UsageProblem(options); !problem.empty()) {
    reply.Fail(Failure::Usage, problem);
    return nullptr;
  }
  std::unique_ptr<OpenDevice> device(new OpenDevice);
  // Copied before anything can fail, because the destructor reads the json flag from it.
  device->m_options = options;
  std::string error;
  device->m_devices = MakeDevices(options, device->m_clock, reply.Err(), error);
  if (!device->m_devices) {
    reply.Fail(MakeDevicesFailure(options), error);
    return nullptr;
  }
  device->m_session =
      std::make_unique<core::session::DeviceSession>(device->m_devices->Bus(), device->m_clock);
  auto& session = *device->m_session;

  const core::link::ScanResult scan = session.Scan();
  std::string attached;
  for (const std::string& listed : scan.serialNumbers) attached += " " + hid::Utf8FromLatin1(listed);
  std::optional<std::string> serial;
  if (std::string problem; !DeviceSerial(options, serial, problem)) {
    reply.Fail(Failure::NotAttached, problem);
    return nullptr;
  }
  const auto notAttached = [&](const std::string& wanted) {
    reply.Fail(Failure::NotAttached, "no device with serial number " + hid::Utf8FromLatin1(wanted) +
                                         " is attached" +
                                         (attached.empty() ? std::string() : "; attached:" + attached));
    return nullptr;
  };

  const core::link::ChosenOpen chosen = session.OpenChosen(scan, serial);
  switch (chosen.choice) {
    case core::link::Choice::One:
      break;
    case core::link::Choice::NoSuchSerial:
      // Dereferencing relies on OpenChosen giving this choice only when a serial number was passed
      // in.
      return notAttached(*serial);
    case core::link::Choice::None:
      // A serial number that was asked for takes precedence: the answer names it instead of
      // explaining why nothing is listed.
      if (serial) return notAttached(*serial);
      switch (core::link::WhyNoneListed(scan)) {
        case core::link::NoneListed::BootloaderOnly:
          reply.Fail(Failure::NoDevice,
                     "a device is attached in bootloader mode only: run quorvel to update its firmware");
          break;
        case core::link::NoneListed::SerialLess:
          reply.Fail(Failure::NoDevice, "a device without a serial number is attached; it is ignored");
          break;
        case core::link::NoneListed::NoDevice:
          reply.Fail(Failure::NoDevice, "no device attached: plug one in (or try --simulate)");
          break;
      }
      return nullptr;
    case core::link::Choice::Several:
      reply.Fail(Failure::SeveralDevices,
                 "several devices are attached; choose one with --serial:" + attached);
      return nullptr;
  }

  const std::string shown = hid::Utf8FromLatin1(chosen.serial);
  switch (chosen.opened) {
    case core::link::FindOutcome::Opened:
      break;
    // The scan listed the device, but it was no longer found when it was opened.
    case core::link::FindOutcome::NoDevice:
      return notAttached(chosen.serial);
    case core::link::FindOutcome::NoPermission:
      reply.Fail(Failure::NoPermission,
                 "device " + shown + " is attached, but you have no permission to open it: " + kUdevHint);
      return nullptr;
    case core::link::FindOutcome::OpenFailed:
      reply.Fail(Failure::DeviceFailed, "device " + shown + " is attached but could not be opened");
      return nullptr;
  }
  device->m_serial = chosen.serial;
  device->m_out = &reply.Out();
  if (!device->Reread(reply)) return nullptr;
  return device;
}

bool OpenDevice::Reread(Reply& reply) {
  auto state = m_session->ReadDeviceSettings();
  // Both the state and its block must be present. m_state is replaced only on success, so after a
  // failed reread it still holds the previous settings.
  if (!state || !state->block) {
    reply.Fail(Failure::ReadFailed,
               "the settings of device " + hid::Utf8FromLatin1(m_serial) + " could not be read");
    return false;
  }
  m_state = std::move(*state);
  return true;
}

std::optional<std::uint8_t> OpenDevice::ReadStatusFlags() {
  // Room for 64 reports, each counted as at least 3 bytes, so buffer[2] exists even if the
  // reported length is 0: 3 * 64 = 192 bytes.
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(m_session->Link().InputReportByteLength(), 3) * 64,
                                   0);
  const auto deadline = m_clock.Now() + kStatusWait;
  // The test comes last, so at least one read is made. A failed read ends the wait at once; fewer
  // than 3 bytes means trying again until the deadline. Both ways of giving up return nullopt.
  do {
    const hid::Transfer read = m_session->ReadInputReports(buffer);
    if (!read.ok) return std::nullopt;
    if (read.bytes >= 3) return buffer[2];
    m_clock.Sleep(kStatusPoll);
  } while (m_clock.Now() < deadline);
  return std::nullopt;
}

}  // namespace cli
