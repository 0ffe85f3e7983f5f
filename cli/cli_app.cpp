#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include "cli/plan_command.h"
#include "cli/updater_commands.h"

namespace cli {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Command-line tools for the GPS-disciplined USB clock source.", "quorvel-cli"};
  app.set_version_flag("--version", QUORVEL_VERSION);
  app.require_subcommand(1);

  PlanOptions planOptions;
  CLI::App* plan = AddPlanCommand(app, planOptions);
  UpdaterCommands updaterCommands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are "errors" with status 0; everything else is bad usage.
    const int status = app.exit(e, out, err);
    return status == 0 ? kExitOk : kExitUsage;
  }

  if (plan->parsed()) return RunPlan(planOptions, out);
  if (auto status = updaterCommands.RunParsed(out, err)) return *status;
  return kExitUsage;
}

}  // namespace cli
