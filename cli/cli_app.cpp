#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/decode_command.h"
#include "cli/device_commands.h"
#include "cli/gps_forward_command.h"
#include "cli/plan_command.h"
#include "cli/updater_commands.h"

namespace cli {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Command-line tools for the GPS-disciplined USB clock source.", "quorvel-cli"};
  app.set_version_flag("--version", QUORVEL_VERSION);
  app.require_subcommand(1);

  PlanOptions planOptions;
  CLI::App* plan = AddPlanCommand(app, planOptions);
  DeviceCommandOptions device;
  const DeviceCommands commands = AddDeviceCommands(app, device);
  DecodeOptions decodeOptions;
  CLI::App* decode = AddDecodeCommand(app, decodeOptions);
  UpdaterCommands updaterCommands(app);
  GpsForwardOptions gpsForwardOptions;
  CLI::App* gpsForward = AddGpsForwardCommand(app, gpsForwardOptions);

  try {
    app.parse(ArgumentsToParse(*plan, SplitSimulateArguments(argc, argv)));
  } catch (const CLI::ParseError& e) {
    // `set` with nothing to set is bad usage that shows its help, on stderr.
    if (device.nothingToSet) {
      app.exit(e, err, err);
      return kExitUsage;
    }
    // Help and version are "errors" with status 0; everything else is bad usage.
    const int status = app.exit(e, out, err);
    return status == 0 ? kExitOk : kExitUsage;
  }

  if (plan->parsed()) return RunPlan(planOptions, std::cin, out);
  if (decode->parsed()) return RunDecode(decodeOptions, out, err);
  if (auto status = updaterCommands.RunParsed(out, err)) return *status;
  if (gpsForward->parsed()) return RunGpsForward(gpsForwardOptions, out, err);
  const DeviceOptions& d = device.device;
  if (commands.list->parsed()) return RunList(d, out, err);
  if (commands.show->parsed()) return RunShow(d, out, err);
  if (commands.set->parsed()) return RunSet(d, device.set, out, err);
  if (commands.factory->parsed()) return RunFactory(d, out, err);
  if (commands.blink->parsed()) return RunBlink(d, device.blink, out, err);
  if (commands.registerWrite->parsed()) return RunRegisterWrite(d, device.reg, device.data, out, err);
  return kExitUsage;
}

}  // namespace cli
