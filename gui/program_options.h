#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace gui {

// The options every window program takes.
struct ProgramOptions {
  bool simulate = false;
  QString simulationFile;     // empty: the default simulated device
  QString simulationLogFile;  // with simulate: every request, a line each, as it happens
  int searchPauseMs = 0;      // with simulate: pause at each report of the frequency search
  QString screenshotFile;     // act after the load handler, then exit
  QString dumpStateFile;
  QString simulationStateFile;   // with simulate: the devices' state, loaded when it exists, written at exit
  QMap<QString, QString> extra;  // a program's own options that were given, by name
  QString positional;            // the program's own argument, when it takes one and it was given
};

// A program's own argument after the options (at most one).
struct PositionalArgument {
  QString name;  // "FILE"
  QString description;
};

// Parses the command line (`arguments`, the program's name first: file names
// as gui::LocalArguments gives them); --help and --version print and exit. On
// a usage error prints it and returns nullopt.
// `extraOptions` are the program's own (each taking a value, which must not be
// empty); without `positional` an argument after the options is bad usage.
std::optional<ProgramOptions> ParseProgramOptions(const QStringList& arguments, const QString& description,
                                                  const QList<QCommandLineOption>& extraOptions = {},
                                                  const std::optional<PositionalArgument>& positional = {});

}  // namespace gui
