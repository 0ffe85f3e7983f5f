#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/decode_command.h"
#include "cli/device_commands.h"
#include "cli/exit_status.h"
#include "cli/exporter/exporter_command.h"
#include "cli/gps_forward_command.h"
#include "cli/plan_command.h"
#include "cli/reply.h"
#include "cli/status_command.h"
#include "cli/updater_commands.h"

namespace cli {
namespace {

// The number of one-character edits from `a` to `b`.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The first argument that is not an option names no command: says so, lists
// the commands and suggests the nearest one. False when it names one (or
// there is none, which the parser reports).
bool IsUnknownCommand(CLI::App& app, const std::vector<std::string>& args, std::ostream& err) {
  const auto first =
      std::find_if(args.begin(), args.end(), [](const std::string& arg) { return !arg.starts_with('-'); });
  if (first == args.end()) return false;
  std::string names, nearest;
  std::size_t nearestDistance = 3;  // suggest only a command at most two edits away
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    const std::string& name = command->get_name();
    if (name == *first) return false;
    names += (names.empty() ? "" : ", ") + name;
    if (const std::size_t distance = EditDistance(*first, name); distance < nearestDistance) {
      nearestDistance = distance;
      nearest = name;
    }
  }
  err << "quorvel-cli: unknown command \"" << *first << "\"";
  if (!nearest.empty()) err << "; did you mean \"" << nearest << "\"?";
  err << "\nquorvel-cli: the commands are: " << names << " (quorvel-cli --help explains them)\n";
  return true;
}

// The device options may also come before the command (quorvel-cli --json
// -s SN show), with the short forms -j and -s there only: they are moved
// after the command's name, where its parser takes them.
std::vector<std::string> HoistDeviceOptions(const std::vector<std::string>& args) {
  const auto takesValue = [](const std::string& arg) {
    return arg == "--serial" || arg == "--simulation-file" || arg == "--simulation-log" ||
           arg == "--simulation-state";
  };
  const auto isFlag = [](const std::string& arg) { return arg == "--json" || arg == "--simulate"; };
  const auto withValue = [](const std::string& arg) {
    return arg.starts_with("--serial=") || arg.starts_with("--simulation-log=") ||
           arg.starts_with("--simulation-state=");
  };
  std::vector<std::string> before, hoisted;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with('-')) {
      // The command: the hoisted options follow its name.
      std::vector<std::string> result = before;
      result.push_back(arg);
      result.insert(result.end(), hoisted.begin(), hoisted.end());
      result.insert(result.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return result;
    }
    if (arg == "-j") {
      hoisted.emplace_back("--json");
    } else if (arg == "-s" || takesValue(arg)) {
      hoisted.emplace_back(arg == "-s" ? "--serial" : arg);
      if (i + 1 < args.size()) hoisted.push_back(args[++i]);
    } else if (isFlag(arg) || withValue(arg)) {
      hoisted.push_back(arg);
    } else {
      before.push_back(arg);
    }
  }
  return args;  // no command: the parser says so
}

// The arguments as CLI::App::parse takes them (reversed), arranged by the
// command they name when it arranges its own.
std::vector<std::string> ArgumentsToParse(const CommandList& commands, std::vector<std::string> args) {
  const auto first =
      std::find_if(args.begin(), args.end(), [](const std::string& arg) { return !arg.starts_with('-'); });
  if (first != args.end()) {
    for (const Command& command : commands) {
      if (command.parser->get_name() == *first && command.arrangeArguments)
        return command.arrangeArguments(std::move(args));
    }
  }
  std::reverse(args.begin(), args.end());
  return args;
}

// Shows --simulate as it is typed: alone, or with its file after "=".
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    const std::string name = CLI::Formatter::make_option_name(option, positional);
    return name == "--simulate" ? "--simulate[=FILE]" : name;
  }
};

}  // namespace

void AddCommands(CLI::App& app, CommandList& commands) {
  AddPlanCommand(app, commands);
  AddDeviceCommands(app, commands);
  AddStatusCommand(app, commands);
  AddDecodeCommand(app, commands);
  AddUpdaterCommands(app, commands);
  AddGpsForwardCommand(app, commands);
  exporter::AddExporterCommand(app, commands);
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Command-line tools for the GPS-disciplined USB clock source: the actions of the configuration "
      "window and of the firmware updater for scripts and headless machines, one command per call, "
      "each with its own options (quorvel-cli COMMAND --help).",
      "quorvel-cli"};
  app.footer(
      "The device options --serial SERIAL (-s SERIAL), --simulate[=FILE], --simulation-log FILE, "
      "--simulation-state FILE and --json (-j) may also come before the command; the short forms only "
      "there.");
  app.set_version_flag("--version", "quorvel-cli " QUORVEL_VERSION);
  app.require_subcommand(1);
  // The same options on every system: "/home/x.ubx" is a path, never a
  // Windows-style option (CLI11's default there).
  app.allow_windows_style_options(false);
  app.formatter(std::make_shared<HelpFormatter>());

  CommandList commands;
  AddCommands(app, commands);

  const std::vector<std::string> arguments = HoistDeviceOptions(SplitSimulateArguments(argc, argv));
  // Only the command that the line names gets its options (the help of the
  // program lists the commands by name and description alone).
  const auto named = std::find_if(arguments.begin(), arguments.end(),
                                  [](const std::string& arg) { return !arg.starts_with('-'); });
  if (named != arguments.end()) {
    for (const Command& command : commands) {
      if (command.parser->get_name() == *named) command.define();
    }
  }
  // Bad usage is answered in JSON too when --json was asked for.
  const bool json =
      std::any_of(arguments.begin(), arguments.end(), [](const std::string& arg) { return arg == "--json"; });
  const auto usage = [&](const std::string& message) {
    if (json) out << JsonLine(FailureJson(Failure::Usage, message)) << "\n";
    return kExitUsage;
  };
  std::ostringstream unknown;
  if (IsUnknownCommand(app, arguments, unknown)) {
    err << unknown.str();
    const std::string first = unknown.str().substr(0, unknown.str().find('\n'));
    return usage(first.substr(first.find(": ") + 2));
  }
  try {
    app.parse(ArgumentsToParse(commands, arguments));
  } catch (const CLI::ParseError& e) {
    // A command's own bad usage that shows its help: the help on stderr.
    for (const Command& command : commands) {
      if (!command.helpAsBadUsage) continue;
      if (const auto message = command.helpAsBadUsage()) {
        app.exit(e, err, err);
        return usage(*message);
      }
    }
    // Help and version are "errors" with status 0; everything else is bad usage.
    const int status = app.exit(e, out, err);
    return status == 0 ? kExitOk : usage(e.what());
  }

  const auto parsed = std::find_if(commands.begin(), commands.end(),
                                   [](const Command& command) { return command.parser->parsed(); });
  if (parsed == commands.end()) return kExitUsage;
  return parsed->run({std::cin, out, err});
}

}  // namespace cli
