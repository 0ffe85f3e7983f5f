/*
 * Turns the command line into a ProgramOptions, or prints one reason on stderr and gives nothing.
 * Bare --simulate arguments are taken out first, then Qt parses the rest, then help and version
 * are answered, and only then are the values checked. The result is filled in after every check
 * has passed, so a caller never gets half-checked options. Window programs add their own options
 * and at most one positional argument through the parameters.
 */
#include "gui/program_options.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "gui/file_chooser.h"

namespace gui {

namespace {

// Why `path`, the value of an option naming a file the program writes, cannot
// be used; empty when it can. Checked before the window opens, so that a
// script never waits on a window that will not act.
// The name's bytes are kept, in the check as in the message.
std::string OutputPathProblem(const QString& path) {
  namespace fs = std::filesystem;
  if (path.isEmpty()) return "the file name is empty";
  const fs::path file = LocalPath(path);
  std::error_code error;
  // The error_code overload does not throw: a file that does not exist yet gives false and goes on
  // to the folder check.
  if (fs::is_directory(file, error)) return file.string() + " is a directory";
  // Made absolute first because a bare name has no parent: "out.png" run in /tmp/work becomes
  // /tmp/work/out.png, whose folder /tmp/work can be tested. A name ending in a slash, such as
  // "new/", has /tmp/work/new as its folder and is refused unless that exists.
  const fs::path folder = fs::absolute(file, error).lexically_normal().parent_path();
  if (!fs::is_directory(folder, error)) return folder.string() + ": no such directory";
  return {};
}

}  // namespace

// When this returns nullopt the message is already on stderr, so the caller has only to exit with
// a failure. For --help and --version it does not return at all: the process ends here with status
// 0.
std::optional<ProgramOptions> ParseProgramOptions(const QStringList& programArguments,
                                                  const QString& description,
                                                  const QList<QCommandLineOption>& extraOptions,
                                                  const std::optional<PositionalArgument>& positional) {
  QCommandLineParser parser;
  parser.setApplicationDescription(description);
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption simulate(QStringLiteral("simulate"),
                                    QStringLiteral("Use simulated devices instead of real ones: one default "
                                                   "device, or those described in the JSON file FILE "
                                                   "(--simulate=FILE)."),
                                    QStringLiteral("FILE"));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Save a picture of the window to FILE.png after start-up, "
                     "then exit."),
      QStringLiteral("FILE.png"));
  const QCommandLineOption dumpState(
      QStringLiteral("dump-state"),
      QStringLiteral("Write the window's controls and their state to FILE.json "
                     "after start-up, then exit."),
      QStringLiteral("FILE.json"));
  const QCommandLineOption simulationLog(
      QStringLiteral("simulation-log"),
      QStringLiteral("With --simulate: write every request the simulated "
                     "devices receive to FILE, a line each, as it happens."),
      QStringLiteral("FILE"));
  const QCommandLineOption slowSearch(
      QStringLiteral("slow-search"),
      QStringLiteral("With --simulate: pause MS milliseconds (0 to 10000) at "
                     "each progress report of the frequency search, so that a "
                     "search lasts long enough to watch and cancel."),
      QStringLiteral("MS"));
  const QCommandLineOption simulationState(
      QStringLiteral("simulation-state"),
      QStringLiteral("With --simulate: load the simulated devices' state (mode, firmware version, "
                     "serial number, stored settings) from FILE when it exists, and write it back at "
                     "exit, so that the next run continues where this one left off."),
      QStringLiteral("FILE"));
  parser.addOption(simulate);
  parser.addOption(simulationLog);
  parser.addOption(simulationState);
  // The help text lists options in the order they are added, so the program's own come between the
  // simulation files and the rest.
  for (const QCommandLineOption& option : extraOptions) parser.addOption(option);
  parser.addOption(slowSearch);
  parser.addOption(screenshot);
  parser.addOption(dumpState);
  if (positional) parser.addPositionalArgument(positional->name, positional->description);

  // --simulate takes an optional value: a bare one means the default device.
  // QCommandLineParser knows no optional values, so the bare ones are taken
  // out here (up to "--", which ends the options).
  QStringList arguments = programArguments;
  bool simulateDefault = false;
  // Starts at 1 because element 0 is the program's name.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) break;
    if (arguments[i] == QLatin1String("--simulate")) {
      simulateDefault = true;
      // The next argument moves into the freed place, so i steps back to look at it: with two bare
      // --simulate at 1 and 2, the first removal leaves the second at 1, and the loop returns to
      // 1. In "--simulate FILE" only the first word goes, and FILE is left as a positional
      // argument.
      arguments.removeAt(i--);
    }
  }
  // parse() rather than process(), which would report errors and exit by itself; here the caller
  // gets nullopt and the help text can be altered below.
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "%s\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    return std::nullopt;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    // --simulate as it is typed: alone, or with its file after "=".
    QString help = parser.helpText();
    help.replace(QStringLiteral("--simulate <FILE>"), QStringLiteral("--simulate[=FILE]"));
    std::fputs(qPrintable(help), stdout);
    std::exit(0);
  }
  // showVersion() prints and exits, so nothing below runs.
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
  const QStringList given = parser.positionalArguments();
  // The index names the first argument too many: the second when one positional is allowed,
  // otherwise the first.
  if (given.size() > (positional ? 1 : 0)) {
    std::fprintf(stderr, "Unexpected argument: %s\n", qPrintable(given.value(positional ? 1 : 0)));
    return std::nullopt;
  }
  if (positional && !given.isEmpty() && given.first().isEmpty()) {
    std::fprintf(stderr, "%s: is empty\n", qPrintable(positional->name));
    return std::nullopt;
  }
  for (const QCommandLineOption& option : extraOptions) {
    // values() gives every occurrence of a repeated option, so an empty one is caught even when a
    // later one would win. An option that takes no value has none here and passes.
    for (const QString& value : parser.values(option)) {
      if (value.isEmpty()) {
        std::fprintf(stderr, "--%s: is empty\n", qPrintable(option.names().first()));
        return std::nullopt;
      }
    }
  }

  // True for the bare form and for --simulate=FILE. If both are typed, the file is used, as
  // simulationFile is filled from the parser alone.
  const bool simulating = simulateDefault || parser.isSet(simulate);
  for (const QString& file : parser.values(simulate)) {
    if (file.isEmpty()) {
      std::fprintf(stderr,
                   "--simulate=FILE: the file name is empty (--simulate alone uses the default device)\n");
      return std::nullopt;
    }
  }
  for (const QCommandLineOption* output : {&simulationLog, &simulationState, &screenshot, &dumpState}) {
    for (const QString& path : parser.values(*output)) {
      const std::string problem = OutputPathProblem(path);
      if (!problem.empty()) {
        std::fprintf(stderr, "--%s: %s\n", qPrintable(output->names().first()), problem.c_str());
        return std::nullopt;
      }
    }
  }
  // These act on simulated devices only, so without --simulate they are refused rather than
  // silently ignored.
  for (const QCommandLineOption* needsSimulate : {&simulationLog, &slowSearch, &simulationState}) {
    if (parser.isSet(*needsSimulate) && !simulating) {
      std::fprintf(stderr, "--%s needs --simulate\n", qPrintable(needsSimulate->names().first()));
      return std::nullopt;
    }
  }
  int searchPauseMs = 0;
  if (parser.isSet(slowSearch)) {
    bool ok = false;
    // ok turns false for text that is no whole number or does not fit an int, the empty value
    // included; the range check then lets 10000 through and stops 10001.
    searchPauseMs = parser.value(slowSearch).toInt(&ok);
    if (!ok || searchPauseMs < 0 || searchPauseMs > 10000) {
      std::fprintf(stderr, "--slow-search takes milliseconds from 0 to 10000, not \"%s\"\n",
                   qPrintable(parser.value(slowSearch)));
      return std::nullopt;
    }
  }

  ProgramOptions options;
  options.simulate = simulating;
  // Empty when --simulate was typed bare or not at all; the simulate flag tells the two apart. For
  // a repeated option value() gives the last one.
  options.simulationFile = parser.value(simulate);
  options.simulationLogFile = parser.value(simulationLog);
  options.searchPauseMs = searchPauseMs;
  options.screenshotFile = parser.value(screenshot);
  options.dumpStateFile = parser.value(dumpState);
  options.simulationStateFile = parser.value(simulationState);
  for (const QCommandLineOption& option : extraOptions) {
    // Keyed by the option's first name, whichever of its names was typed. Options not given get no
    // entry, so a flag without a value shows by its key being there, with an empty string.
    if (parser.isSet(option)) options.extra.insert(option.names().first(), parser.value(option));
  }
  if (!given.isEmpty()) options.positional = given.first();
  return options;
}

}  // namespace gui
