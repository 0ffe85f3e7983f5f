// quorvel: the firmware updater of the GPS clock source.
#include <QApplication>
#include <QCommandLineOption>
#include <cstdio>
#include <iostream>

#include "gui/device_bus.h"
#include "gui/program_options.h"
#include "gui/signal_close.h"
#include "gui/window_capture.h"
#include "platform/clock.h"
#include "platform/last_resort.h"
#include "platform/termination_signals.h"
#include "updater/ui/frm_main.h"

namespace {

int Run(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvel"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

  const QCommandLineOption image(QStringLiteral("image"),
                                 QStringLiteral("The firmware image to send (default: quorvel.bin in the "
                                                "program's folder)."),
                                 QStringLiteral("FILE"));
  const auto options = gui::ParseProgramOptions(
      app, QStringLiteral("Update the firmware of a GPS-disciplined USB clock source."), {image});
  if (!options) return 2;

  platform::SteadyClock clock;
  QString error;
  auto bus = gui::MakeDeviceBus(*options, clock, error);
  if (!bus) {
    std::fprintf(stderr, "quorvel: %s\n", qPrintable(error));
    return 2;
  }

  const QString imagePath = options->extra.value(
      QStringLiteral("image"), QApplication::applicationDirPath() + QStringLiteral("/quorvel.bin"));
  updater::ui::frmMain window({*bus, clock, imagePath.toStdString()});
  const auto saveState = [&] {
    QString saveError;
    if (gui::SaveSimulationState(*options, *bus, saveError)) return true;
    std::fprintf(stderr, "quorvel: %s\n", qPrintable(saveError));
    return false;
  };
  // SIGTERM, SIGINT and SIGHUP close the window (during the record transfer
  // the close waits for its end), then end the program by the signal.
  gui::SignalClose closeOnSignal([&] {
    // A running flow takes the close as a cancel and ends at its next safe
    // point (a record transfer runs to its end); the window closes then.
    window.close();
    while (window.isVisible()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      window.close();
    }
    saveState();
  });
  window.Load();

  int status = 0;
  if (!options->dumpStateFile.isEmpty() || !options->screenshotFile.isEmpty()) {
    window.RunFlowToEnd();
    QApplication::processEvents();
    if (!options->dumpStateFile.isEmpty() && !gui::DumpWindowState(window, options->dumpStateFile)) {
      std::fprintf(stderr, "quorvel: cannot write %s\n", qPrintable(options->dumpStateFile));
      status = 1;
    }
    if (!options->screenshotFile.isEmpty() && !gui::SaveScreenshot(window, options->screenshotFile)) {
      std::fprintf(stderr, "quorvel: cannot write %s\n", qPrintable(options->screenshotFile));
      status = 1;
    }
    window.close();
  } else {
    QApplication::exec();
    status = window.ExitStatus();
    const std::string& problem = window.Session().View().problem;
    if (status != 0 && !problem.empty()) std::fprintf(stderr, "quorvel: %s\n", problem.c_str());
  }
  if (!saveState() && status == 0) status = 1;
  if (const int signal = platform::termination_signals::Caught())
    platform::termination_signals::EndBySignal(signal);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::InstallTerminateHandler("quorvel");
  return platform::RunMain(
      "quorvel", [&] { return Run(argc, argv); }, std::cerr);
}
