#include "cli/device_options.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <vector>

#include "cli/exit_status.h"
#include "cli/option_checks.h"
#include "hid/hidapi/hidapi_bus.h"
#include "sim/sim_config.h"
#include "sim/simulation.h"

namespace cli {
namespace {

constexpr std::string_view kSimulatePrefix = "--simulate=";
// How long `show` waits for the first input report.
constexpr auto kStatusWait = std::chrono::milliseconds(500);
constexpr auto kStatusPoll = std::chrono::milliseconds(10);

}  // namespace

void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
  command
      .add_option("--serial", options.serial, "the device's serial number (needed when several are attached)")
      ->check(NonEmpty());
  command.add_flag(
      "--simulate", options.simulate,
      "use a simulated device instead of real hardware; --simulate=FILE reads the devices from FILE");
  command.add_option("--simulation-file", options.simulationFile)
      ->group("")
      ->check(UserFile(sim::kMaxSimulationFileBytes));
  command
      .add_option("--simulation-log", options.simulationLogFile,
                  "with --simulate: write every request the simulated devices receive to FILE")
      ->check(NonEmpty());
  command
      .add_option("--simulation-state", options.simulationStateFile,
                  "with --simulate: load the simulated devices' state from FILE when it exists and write it "
                  "back at exit")
      ->check(NonEmpty());
  command.add_flag("--json", options.json, "answer in JSON");
}

std::vector<std::string> SplitSimulateArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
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
  if (!options.simulationFile.empty()) return "--simulate=FILE needs --simulate";
  if (!options.simulationLogFile.empty()) return "--simulation-log needs --simulate";
  if (!options.simulationStateFile.empty()) return "--simulation-state needs --simulate";
  return {};
}

std::unique_ptr<hid::Bus> MakeBus(const DeviceOptions& options, platform::Clock& clock, std::string& error) {
  if (!options.simulate) return std::make_unique<hid::HidapiBus>();
  return sim::MakeSimulation({options.simulationFile, options.simulationLogFile, options.simulationStateFile},
                             clock, error);
}

bool EndSimulation(const DeviceOptions& options, const hid::Bus& bus, std::string& error) {
  const auto* simulation = dynamic_cast<const sim::Simulation*>(&bus);
  if (!options.simulate || simulation == nullptr) return true;
  return simulation->End(error);
}

OpenDevice::~OpenDevice() {
  if (!m_session) return;
  m_session->Unload();
  std::string error;
  if (!EndSimulation(m_options, *m_bus, error)) {
    std::fprintf(stderr, "quorvel-cli: %s\n", error.c_str());
    FailedAtClose() = true;
  }
}

std::unique_ptr<OpenDevice> OpenDevice::Open(const DeviceOptions& options, std::ostream& err, int& status) {
  status = kExitFailed;
  if (const std::string problem = UsageProblem(options); !problem.empty()) {
    err << "quorvel-cli: " << problem << "\n";
    status = kExitUsage;
    return nullptr;
  }
  std::unique_ptr<OpenDevice> device(new OpenDevice);
  device->m_options = options;
  std::string error;
  device->m_bus = MakeBus(options, device->m_clock, error);
  if (!device->m_bus) {
    err << "quorvel-cli: " << error << "\n";
    status = kExitUsage;
    return nullptr;
  }
  device->m_session = std::make_unique<config::session::DeviceSession>(*device->m_bus, device->m_clock);
  auto& session = *device->m_session;

  const config::link::ScanResult scan = session.Scan();
  std::string serial = options.serial.value_or("");
  if (!options.serial) {
    if (scan.serialNumbers.empty()) {
      err << (scan.bootloaderPresent ? "quorvel-cli: a device is attached in bootloader mode only: run "
                                       "quorvel to update its firmware\n"
                                     : "quorvel-cli: no device attached: plug one in (or try --simulate)\n");
      return nullptr;
    }
    if (scan.serialNumbers.size() > 1) {
      err << "quorvel-cli: several devices are attached; choose one with --serial:";
      for (const std::string& listed : scan.serialNumbers) err << " " << listed;
      err << "\n";
      status = kExitUsage;
      return nullptr;
    }
    serial = scan.serialNumbers.front();
  }

  switch (session.Open(serial)) {
    case config::link::FindOutcome::Opened:
      break;
    case config::link::FindOutcome::NoDevice:
      err << "quorvel-cli: no device with serial number " << serial << " is attached";
      if (!scan.serialNumbers.empty()) {
        err << "; attached:";
        for (const std::string& listed : scan.serialNumbers) err << " " << listed;
      }
      err << "\n";
      return nullptr;
    case config::link::FindOutcome::NoPermission:
      err << "quorvel-cli: device " << serial
          << " is attached, but you have no permission to open it: " << kUdevHint << "\n";
      return nullptr;
    case config::link::FindOutcome::OpenFailed:
      err << "quorvel-cli: device " << serial << " is attached but could not be opened\n";
      return nullptr;
  }
  device->m_serial = serial;
  if (!device->Reread(err)) return nullptr;
  status = kExitOk;
  return device;
}

bool OpenDevice::Reread(std::ostream& err) {
  auto state = m_session->ReadDeviceSettings();
  if (!state || !state->block) {
    err << "quorvel-cli: the settings of device " << m_serial << " could not be read\n";
    return false;
  }
  m_state = std::move(*state);
  return true;
}

std::optional<std::uint8_t> OpenDevice::ReadStatusFlags() {
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(m_session->Link().InputReportByteLength(), 3) * 64,
                                   0);
  const auto deadline = m_clock.Now() + kStatusWait;
  do {
    const hid::Transfer read = m_session->ReadInputReports(buffer);
    if (!read.ok) return std::nullopt;
    if (read.bytes >= 3) return buffer[2];
    m_clock.Sleep(kStatusPoll);
  } while (m_clock.Now() < deadline);
  return std::nullopt;
}

}  // namespace cli
