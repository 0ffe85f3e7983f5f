#include "gui/program_options.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gui/local_names.h"
#include "platform/utf8_path.h"

namespace gui {

namespace {

// The options every window program takes.
struct CommonOptions {
  QCommandLineOption simulate{QStringLiteral("simulate"),
                              QStringLiteral("Use simulated devices instead of real ones: one default "
                                             "device, or those described in the JSON file FILE "
                                             "(--simulate=FILE)."),
                              QStringLiteral("FILE")};
  QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                QStringLiteral("Save a picture of the window to FILE.png after start-up, "
                                               "then exit."),
                                QStringLiteral("FILE.png")};
  QCommandLineOption dumpState{QStringLiteral("dump-state"),
                               QStringLiteral("Write the window's controls and their state to FILE.json "
                                              "after start-up, then exit."),
                               QStringLiteral("FILE.json")};
  QCommandLineOption simulationLog{QStringLiteral("simulation-log"),
                                   QStringLiteral("With --simulate: write every request the simulated "
                                                  "devices receive to FILE, a line each, as it happens."),
                                   QStringLiteral("FILE")};
  QCommandLineOption simulationState{
      QStringLiteral("simulation-state"),
      QStringLiteral("With --simulate: load the simulated devices' state (mode, firmware version, "
                     "serial number, stored settings) from FILE when it exists, and write it back at "
                     "exit, so that the next run continues where this one left off."),
      QStringLiteral("FILE")};
};

// The parser with every option, in the order --help lists them.
void AddOptions(QCommandLineParser& parser, const CommonOptions& common, const QList<OwnOption>& own,
                const std::optional<PositionalArgument>& positional) {
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(common.simulate);
  parser.addOption(common.simulationLog);
  parser.addOption(common.simulationState);
  for (const OwnOption& option : own) parser.addOption(option.option);
  parser.addOption(common.screenshot);
  parser.addOption(common.dumpState);
  if (positional) parser.addPositionalArgument(positional->name, positional->description);
}

// --simulate takes an optional value: a bare one means the default device.
// QCommandLineParser knows no optional values, so the bare ones are taken
// out here (up to "--", which ends the options). True when there was one.
bool TakeBareSimulate(QStringList& arguments) {
  bool found = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) break;
    if (arguments[i] == QLatin1String("--simulate")) {
      found = true;
      arguments.removeAt(i--);
    }
  }
  return found;
}

// --help and --version print and end the program.
void AnswerHelpOrVersion(QCommandLineParser& parser) {
  if (parser.isSet(QStringLiteral("help"))) {
    // --simulate as it is typed: alone, or with its file after "=".
    QString help = parser.helpText();
    help.replace(QStringLiteral("--simulate <FILE>"), QStringLiteral("--simulate[=FILE]"));
    std::fputs(qPrintable(help), stdout);
    std::exit(0);
  }
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

std::string Name(const QCommandLineOption& option) {
  return option.names().first().toStdString();
}

// Why `path`, the value of an option naming a file the program writes, cannot
// be used; empty when it can. Checked before the window opens, so that a
// script never waits on a window that will not act.
// The name's bytes are kept, in the check as in the message.
std::string OutputPathProblem(const QString& path) {
  namespace fs = std::filesystem;
  if (path.isEmpty()) return "the file name is empty";
  const fs::path file = LocalPath(path);
  std::error_code error;
  if (fs::is_directory(file, error)) return platform::Utf8Text(file) + " is a directory";
  const fs::path folder = fs::absolute(file, error).lexically_normal().parent_path();
  if (!fs::is_directory(folder, error)) return platform::Utf8Text(folder) + ": no such directory";
  return {};
}

// What is wrong with the argument after the options; empty when nothing.
std::string PositionalProblem(const QStringList& given, const std::optional<PositionalArgument>& positional) {
  if (given.size() > (positional ? 1 : 0)) {
    return "Unexpected argument: " + given.value(positional ? 1 : 0).toStdString();
  }
  if (positional && !given.isEmpty() && given.first().isEmpty())
    return positional->name.toStdString() + ": is empty";
  return {};
}

// What is wrong with the options' values, or with an option given without
// --simulate that needs it; empty when nothing.
std::string ValueProblem(const QCommandLineParser& parser, const CommonOptions& common,
                         const QList<OwnOption>& own, bool simulating) {
  for (const OwnOption& option : own) {
    if (option.check) continue;
    for (const QString& value : parser.values(option.option)) {
      if (value.isEmpty()) return "--" + Name(option.option) + ": is empty";
    }
  }
  for (const QString& file : parser.values(common.simulate)) {
    if (file.isEmpty())
      return "--simulate=FILE: the file name is empty (--simulate alone uses the default device)";
  }
  for (const QCommandLineOption* output :
       {&common.simulationLog, &common.simulationState, &common.screenshot, &common.dumpState}) {
    for (const QString& path : parser.values(*output)) {
      const std::string problem = OutputPathProblem(path);
      if (!problem.empty()) return "--" + Name(*output) + ": " + problem;
    }
  }
  std::vector<const QCommandLineOption*> needSimulate = {&common.simulationLog};
  for (const OwnOption& option : own) {
    if (option.needsSimulate) needSimulate.push_back(&option.option);
  }
  needSimulate.push_back(&common.simulationState);
  for (const QCommandLineOption* option : needSimulate) {
    if (parser.isSet(*option) && !simulating) return "--" + Name(*option) + " needs --simulate";
  }
  for (const OwnOption& option : own) {
    if (!option.check || !parser.isSet(option.option)) continue;
    const std::string problem = option.check(parser.value(option.option));
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace

std::optional<ProgramOptions> ParseProgramOptions(const QStringList& programArguments,
                                                  const QString& description,
                                                  const QList<OwnOption>& ownOptions,
                                                  const std::optional<PositionalArgument>& positional) {
  const CommonOptions common;
  QCommandLineParser parser;
  parser.setApplicationDescription(description);
  AddOptions(parser, common, ownOptions, positional);
  QStringList arguments = programArguments;
  const bool simulateDefault = TakeBareSimulate(arguments);
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "%s\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    return std::nullopt;
  }
  AnswerHelpOrVersion(parser);

  const QStringList given = parser.positionalArguments();
  const bool simulating = simulateDefault || parser.isSet(common.simulate);
  std::string problem = PositionalProblem(given, positional);
  if (problem.empty()) problem = ValueProblem(parser, common, ownOptions, simulating);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return std::nullopt;
  }

  ProgramOptions options;
  options.simulate = simulating;
  options.simulationFile = parser.value(common.simulate);
  options.simulationLogFile = parser.value(common.simulationLog);
  options.screenshotFile = parser.value(common.screenshot);
  options.dumpStateFile = parser.value(common.dumpState);
  options.simulationStateFile = parser.value(common.simulationState);
  for (const OwnOption& option : ownOptions) {
    if (parser.isSet(option.option))
      options.extra.insert(option.option.names().first(), parser.value(option.option));
  }
  if (!given.isEmpty()) options.positional = given.first();
  return options;
}

}  // namespace gui
