#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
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

// Says that `name` names no command, lists the commands on `app` and
// suggests the nearest one.
void SayUnknownCommand(const CLI::App& app, const std::string& name, std::ostream& err) {
  std::string names, nearest;
  std::size_t nearestDistance = 3;  // suggest only a command at most two edits away
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    const std::string& known = command->get_name();
    names += (names.empty() ? "" : ", ") + known;
    if (const std::size_t distance = EditDistance(name, known); distance < nearestDistance) {
      nearestDistance = distance;
      nearest = known;
    }
  }
  err << "quorvel-cli: unknown command \"" << name << "\"";
  if (!nearest.empty()) err << "; did you mean \"" << nearest << "\"?";
  err << "\nquorvel-cli: the commands are: " << names << " (quorvel-cli --help explains them)\n";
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
// command they name (the one in `commands`, when there is one) when it
// arranges its own.
std::vector<std::string> ArgumentsToParse(const CommandList& commands, std::vector<std::string> args) {
  if (!commands.empty() && commands.front().arrangeArguments)
    return commands.front().arrangeArguments(std::move(args));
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

// Every command by the name its parser has, in the order the help lists
// them, with what adds it.
struct NamedCommand {
  std::string_view name;
  void (*add)(CLI::App& app, CommandList& commands);
};
constexpr NamedCommand kCommands[] = {
    {"plan", AddPlanCommand},
    {"list", AddListCommand},
    {"show", AddShowCommand},
    {"set", AddSetCommand},
    {"factory", AddFactoryCommand},
    {"blink", AddBlinkCommand},
    {"register-write", AddRegisterWriteCommand},
    {"status", AddStatusCommand},
    {"decode", AddDecodeCommand},
    {"update", AddUpdateCommand},
    {"bootloader", AddBootloaderCommand},
    {"set-serial", AddSetSerialCommand},
    {"gps-forward", AddGpsForwardCommand},
    // A build without an HTTP library for its system adds nothing here.
    {"exporter", exporter::AddExporterCommand},
};

}  // namespace

void AddCommands(CLI::App& app, CommandList& commands) {
  for (const NamedCommand& command : kCommands) command.add(app, commands);
}

void AddCommand(CLI::App& app, CommandList& commands, std::string_view name) {
  for (const NamedCommand& command : kCommands) {
    if (command.name == name) command.add(app, commands);
  }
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

  const std::vector<std::string> arguments = HoistDeviceOptions(SplitSimulateArguments(argc, argv));
  // Bad usage is answered in JSON too when --json was asked for.
  const bool json =
      std::any_of(arguments.begin(), arguments.end(), [](const std::string& arg) { return arg == "--json"; });
  const auto usage = [&](const std::string& message) {
    if (json) out << JsonLine(FailureJson(Failure::Usage, message)) << "\n";
    return kExitUsage;
  };
  // Only the command that the line names is made, with its options; the
  // others only for the program's help, which lists them by name and
  // description, and for the list of commands when the name is none of them.
  CommandList commands;
  const auto named = std::find_if(arguments.begin(), arguments.end(),
                                  [](const std::string& arg) { return !arg.starts_with('-'); });
  if (named != arguments.end()) {
    AddCommand(app, commands, *named);
    if (commands.empty()) {
      AddCommands(app, commands);
      std::ostringstream unknown;
      SayUnknownCommand(app, *named, unknown);
      err << unknown.str();
      const std::string first = unknown.str().substr(0, unknown.str().find('\n'));
      return usage(first.substr(first.find(": ") + 2));
    }
    commands.front().define();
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
    // The program's own help (no command was parsed) lists every command.
    if (dynamic_cast<const CLI::CallForHelp*>(&e) && app.get_subcommands().empty()) {
      for (const Command& command : commands) app.remove_subcommand(command.parser);
      commands.clear();
      AddCommands(app, commands);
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
