#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace gui {

// The options every window program takes.
struct ProgramOptions {
  bool simulate = false;
  QString simulationFile;     // empty: the default simulated device
  QString simulationLogFile;  // with simulate: every request, a line each, as it happens
  QString screenshotFile;     // act after the load handler, then exit
  QString dumpStateFile;
  QString simulationStateFile;   // with simulate: the devices' state, loaded when it exists, written at exit
  QMap<QString, QString> extra;  // a program's own options that were given, by name
  QString positional;            // the program's own argument, when it takes one and it was given
};

// One of a program's own options. It takes a value; `check` says what is
// wrong with one, as the line to print (empty: nothing), and without it any
// value but the empty one is taken. `needsSimulate`: only with --simulate.
struct OwnOption {
  OwnOption(QCommandLineOption o) : option(std::move(o)) {}  // a plain option, any value but ""
  OwnOption(QCommandLineOption o, bool simulateOnly, std::function<std::string(const QString&)> valueCheck)
      : option(std::move(o)), needsSimulate(simulateOnly), check(std::move(valueCheck)) {}

  QCommandLineOption option;
  bool needsSimulate = false;
  std::function<std::string(const QString& value)> check;
};

// A program's own argument after the options (at most one).
struct PositionalArgument {
  QString name;  // "FILE"
  QString description;
};

// Parses the command line (`arguments`, the program's name first: file names
// as gui::LocalArguments gives them); --help and --version print and exit. On
// a usage error prints it and returns nullopt.
// `ownOptions` are the program's own, listed after the simulator's options;
// without `positional` an argument after the options is bad usage.
std::optional<ProgramOptions> ParseProgramOptions(const QStringList& arguments, const QString& description,
                                                  const QList<OwnOption>& ownOptions = {},
                                                  const std::optional<PositionalArgument>& positional = {});

}  // namespace gui
