// The window programs' command line (gui::ParseProgramOptions), with the
// options of quorvel-config or of quorvel: the input is the arguments,
// separated by zero bytes, the first byte picking the program. What is taken
// keeps the rules (the simulator's options, and a program's own that need it,
// only with --simulate; no empty values; an own option's check passed), and
// the options written back as a command line are taken again as the same
// options.
//
// --help and --version print and end the program, so inputs that may ask
// for them are skipped. One QCoreApplication serves every input.
#include <QCommandLineOption>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gui/local_names.h"
#include "gui/program_options.h"

namespace {

// An argument QCommandLineParser may read as --help or --version: a long
// option takes any of the names ("--v"), short ones come several in one.
bool MayAskForHelpOrVersion(const QString& argument) {
  if (argument.startsWith(QLatin1String("--"))) {
    const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
    return QStringList{"h", "?", "help", "help-all", "v", "version"}.contains(name);
  }
  return argument.startsWith(QLatin1Char('-')) &&
         (argument.contains(QLatin1Char('h')) || argument.contains(QLatin1Char('v')) ||
          argument.contains(QLatin1Char('?')));
}

bool Same(const gui::ProgramOptions& a, const gui::ProgramOptions& b) {
  return a.simulate == b.simulate && a.simulationFile == b.simulationFile &&
         a.simulationLogFile == b.simulationLogFile && a.screenshotFile == b.screenshotFile &&
         a.dumpStateFile == b.dumpStateFile && a.simulationStateFile == b.simulationStateFile &&
         a.extra == b.extra && a.positional == b.positional;
}

// The command line that asks for `options`.
QStringList Written(const gui::ProgramOptions& options) {
  QStringList arguments = {QStringLiteral("program")};
  const auto add = [&](const char* name, const QString& value) {
    if (!value.isEmpty()) arguments << QStringLiteral("--%1=%2").arg(QLatin1String(name), value);
  };
  if (options.simulate && options.simulationFile.isEmpty()) arguments << QStringLiteral("--simulate");
  add("simulate", options.simulationFile);
  add("simulation-log", options.simulationLogFile);
  add("simulation-state", options.simulationStateFile);
  add("screenshot", options.screenshotFile);
  add("dump-state", options.dumpStateFile);
  for (auto it = options.extra.begin(); it != options.extra.end(); ++it) {
    arguments << QStringLiteral("--%1=%2").arg(it.key(), it.value());
  }
  if (!options.positional.isEmpty()) arguments << QStringLiteral("--") << options.positional;
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "program_options_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size == 0) return 0;
  const bool updater = (data[0] & 1) != 0;

  constexpr qsizetype kMostArguments = 12;
  QStringList arguments = {QStringLiteral("program")};
  QByteArray current;
  for (std::size_t i = 1; i <= size && arguments.size() < kMostArguments; ++i) {
    if (i == size || data[i] == 0) {
      arguments << gui::LocalName(current);
      current.clear();
    } else {
      current.append(static_cast<char>(data[i]));
    }
  }
  for (const QString& argument : arguments) {
    if (MayAskForHelpOrVersion(argument)) return 0;
  }

  const QString description = QStringLiteral("A window program.");
  // quorvel-config's own options: one any value, one with --simulate only
  // and a check of its value.
  const auto pause = [](const QString& value) {
    bool ok = false;
    const int ms = value.toInt(&ok);
    return ok && ms >= 0 && ms <= 10000 ? std::string() : std::string("not 0..10000");
  };
  const QList<gui::OwnOption> extra =
      updater ? QList<gui::OwnOption>{QCommandLineOption(
                    QStringLiteral("image"), QStringLiteral("The image."), QStringLiteral("FILE"))}
              : QList<gui::OwnOption>{
                    QCommandLineOption(QStringLiteral("map-host"), QStringLiteral("The host."),
                                       QStringLiteral("HOST")),
                    gui::OwnOption(QCommandLineOption(QStringLiteral("slow-search"),
                                                      QStringLiteral("The pause."), QStringLiteral("MS")),
                                   true, pause)};
  const std::optional<gui::PositionalArgument> positional =
      updater ? std::optional(gui::PositionalArgument{QStringLiteral("FILE"), QStringLiteral("The image.")})
              : std::nullopt;
  const auto options = gui::ParseProgramOptions(arguments, description, extra, positional);
  if (!options) return 0;

  if (!options->simulate &&
      (!options->simulationFile.isEmpty() || !options->simulationLogFile.isEmpty() ||
       !options->simulationStateFile.isEmpty() || options->extra.contains(QStringLiteral("slow-search"))))
    __builtin_trap();
  for (const QString& value : options->extra) {
    if (value.isEmpty()) __builtin_trap();
  }
  if (options->extra.contains(QStringLiteral("slow-search")) &&
      !pause(options->extra.value(QStringLiteral("slow-search"))).empty())
    __builtin_trap();
  if (!options->positional.isEmpty() && !updater) __builtin_trap();

  const auto again = gui::ParseProgramOptions(Written(*options), description, extra, positional);
  if (!again || !Same(*again, *options)) __builtin_trap();
  return 0;
}
