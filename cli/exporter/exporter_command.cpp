/*
 * Registers the exporter subcommand and runs it until a termination signal arrives. RunExporter
 * checks the options, opens the devices and starts the HTTP server, then loops: one fleet round,
 * one publication of its metrics, one wait. The server's threads never touch the fleet; they read
 * the copy in Published, which a mutex guards. The end goes in a fixed order: first the server,
 * then the fleet's sessions, then the backend.
 */
#include "cli/exporter/exporter_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <mutex>
#include <vector>

#include "cli/exit_status.h"
#include "cli/exporter/device_fleet.h"
#include "cli/exporter/metrics_server.h"
#include "cli/exporter/metrics_text.h"
#include "cli/listen_address.h"
#include "cli/reply.h"
#include "platform/clock.h"
#include "platform/fd_wait.h"
#include "platform/termination_signals.h"

namespace cli::exporter {
namespace {

namespace signals = platform::termination_signals;

const CLI::Validator kListenAddress(
    [](std::string& text) {
      std::string error;
      // CLI11 takes an empty string as valid and any other as the message to show. The address
      // parsed here is dropped, and RunExporter parses the text again to use it.
      return ParseListenAddress(text, error) ? std::string() : error;
    },
    "ADDRESS:PORT");

// The fleet's metrics as the last round left them, for the server's threads.
class Published {
 public:
  explicit Published(platform::Clock& clock) : m_clock(clock) {}

  void Set(std::vector<DeviceMetrics> devices) {
    const std::lock_guard lock(m_mutex);
    // The caller builds the vector before the lock is taken, so the lock covers little more than a
    // move.
    m_devices = std::move(devices);
  }
  std::string Text() {
    const std::lock_guard lock(m_mutex);
    // The time is that of the request and not of the last round. The text is built under the lock,
    // so a Set that comes meanwhile waits for it.
    return MetricsText(m_devices, m_clock.Now());
  }

 private:
  platform::Clock& m_clock;
  std::mutex m_mutex;
  std::vector<DeviceMetrics> m_devices;
};

// The options, checks and help of "exporter", added once the command line names it.
void DefineExporter(CLI::App* command, ExporterOptions& options) {
  AddDeviceOptions(*command, options.device);
  command
      ->add_option(
          "--listen", options.listen,
          std::string("serve on ADDRESS:PORT (numeric; default ") + kDefaultListen +
              ", loopback; port 0: any free one); the first line of the output is the address of the metrics")
      ->check(kListenAddress)
      ->option_text("ADDRESS:PORT");
  command->footer(
      "Serves GET /metrics in Prometheus's text format for every attached device (each sample labelled\n"
      "with the device's serial number; with --serial that device only), and GET / with a link to it;\n"
      "other methods and paths are refused. Each device is opened as the configuration window opens it\n"
      "(so that its receiver sends NAV-PVT, NAV-SVINFO and NAV-CLOCK) and read on: a device plugged in\n"
      "is served from the next second on; one unplugged is served as down (quorvel_device_up 0) and\n"
      "looked for, and no longer served 10 minutes after it was last seen. Passes the clock drift to\n"
      "each device as the window does, and ends on SIGINT or SIGTERM as the window's close does.\n"
      "The address is loopback unless told otherwise: the metrics have no access control.");
}

}  // namespace

void AddExporterCommand(CLI::App& app, CommandList& commands) {
  // Shared by both lambdas below, because the options have to outlive this function: parsing
  // writes into them through references, and the run reads them afterwards.
  const auto shared = std::make_shared<ExporterOptions>();
  CLI::App* command = app.add_subcommand(
      "exporter", "Serve the GPS lock and clock of every attached device to Prometheus over HTTP");
  commands.push_back(
      {.parser = command,
       .define = [command, shared] { DefineExporter(command, *shared); },
       .run = [shared](const Streams& streams) { return RunExporter(*shared, streams.out, streams.err); }});
}

int RunExporter(const ExporterOptions& options, std::ostream& out, std::ostream& err) {
  Reply reply(options.device.json, out, err);
  if (const std::string problem = UsageProblem(options.device); !problem.empty()) {
    return reply.Fail(Failure::Usage, problem);
  }
  std::optional<std::string> serial;
  // Not a usage error: the number may be well typed, but since no device can report it, the answer
  // is that it is not attached.
  if (std::string problem; !DeviceSerial(options.device, serial, problem)) {
    return reply.Fail(Failure::NotAttached, problem);
  }
  // Comes before the devices are opened, so that a signal during the opening is caught too. The
  // loop then ends before its first round, and the close is still the orderly one.
  if (!signals::Install()) {
    err << "quorvel-cli exporter: cannot set up the handling of termination signals\n";
    return kExitFailed;
  }
  platform::SteadyClock clock;
  std::string error;
  const std::unique_ptr<backend::DeviceBackend> devices = MakeDevices(options.device, clock, err, error);
  if (!devices) return reply.Fail(Failure::Usage, error);
  int signal = 0;
  {
    // The block destroys the fleet, and with it the sessions on the bus, before the backend is
    // ended below.
    DeviceFleet fleet(devices->Bus(), clock, serial, err);
    Published published(clock);
    // Stopped before the devices close: no scrape sees them half closed.
    std::unique_ptr<MetricsServer> server;
    // Both a failed parse and a failed start leave `server` null with the reason in `error`, so
    // one check below covers the two.
    if (const auto address = ParseListenAddress(options.listen, error)) {
      server = StartMetricsServer(
          *address, [&published] { return published.Text(); }, error);
    }
    if (!server) {
      return Reply(options.device.json, out, err, "quorvel-cli exporter")
          .Fail(Failure::OutputFailed, "cannot serve on " + options.listen + ": " + error);
    }
    // Taken from the running server and not from the option: with port 0 the real port is known
    // only once it listens.
    const std::string url = "http://" + server->Address() + "/metrics";
    // endl also flushes, so a program reading this line through a pipe gets the address at once,
    // though the command runs on.
    out << (options.device.json ? JsonLine(Ok({{"listen", server->Address()}, {"metrics", url}})) : url)
        << std::endl;
    while ((signal = signals::Caught()) == 0) {
      const std::chrono::milliseconds wait = fleet.Round();
      // Until this first runs, a scrape finds an empty list of devices.
      published.Set(fleet.Metrics());
      const platform::WaitFd fds[] = {{signals::ReadFd(), false}};
      // Waits on the signals' descriptor as well, so a signal ends the wait early. Without one it
      // lasts a second at most, because Round never returns more than the time to the next scan.
      platform::WaitForAny(fds, wait);
    }
    // Reset by hand because fleet.Close() follows inside the same block; leaving it to the
    // destructor would stop the server only after that.
    server.reset();
    fleet.Close();
  }
  // A failure here decides the exit status: the command returns 1 and does not go on to end by the
  // signal.
  if (!devices->End(error)) {
    err << "quorvel-cli exporter: " << error << "\n";
    return kExitFailed;
  }
  signals::EndBySignal(signal);
}

}  // namespace cli::exporter
