// quorvel-config: the configuration window of the GPS clock source.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "config/gps/ui/timedated_clock.h"
#include "config/planner/ui/search_runner.h"
#include "config/session/device_session.h"
#include "config/window/frm_main.h"
#include "config/window/prompter.h"
#include "gui/device_bus.h"
#include "gui/program_options.h"
#include "gui/signal_close.h"
#include "gui/window_capture.h"
#include "platform/clock.h"
#include "platform/last_resort.h"
#include "platform/termination_signals.h"

namespace {

int Run(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvel-config"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

  const auto options = gui::ParseProgramOptions(
      app, QStringLiteral("Configure a GPS-disciplined USB clock source: output frequency, output, LED, "
                          "timecode and live GPS status."));
  if (!options) return 2;

  platform::SteadyClock clock;
  QString error;
  auto bus = gui::MakeDeviceBus(*options, clock, error);
  if (!bus) {
    std::fprintf(stderr, "quorvel-config: %s\n", qPrintable(error));
    return 2;
  }

  config::window::MessageBoxPrompter prompter;
  config::session::DeviceSession session(*bus, clock);
  // A simulated receiver's time never reaches the PC clock.
  config::gps::ui::TimedatedClock systemClock;
  config::window::frmMain window({session, prompter, clock, nullptr,
                                  options->simulate ? nullptr : &systemClock,
                                  options->mapHost.toStdString()});
  // The simulated devices' state goes back to the state file however the
  // program ends: a close, or a termination signal.
  const auto saveState = [&] {
    QString saveError;
    if (gui::SaveSimulationState(*options, *bus, saveError)) return true;
    std::fprintf(stderr, "quorvel-config: %s\n", qPrintable(saveError));
    return false;
  };
  // SIGTERM, SIGINT and SIGHUP close the window (its unload runs), then end
  // the program by the signal.
  gui::SignalClose closeOnSignal([&] {
    window.close();
    saveState();
  });
  if (options->searchPauseMs > 0) {
    window.findChild<config::planner::ui::SearchRunner*>(QStringLiteral("SearchRunner"))
        ->SetPauseAtEachReport(std::chrono::milliseconds(options->searchPauseMs));
  }
  window.Load();

  int status = 0;
  if (!options->dumpStateFile.isEmpty() || !options->screenshotFile.isEmpty()) {
    QApplication::processEvents();
    if (!options->dumpStateFile.isEmpty() && !gui::DumpWindowState(window, options->dumpStateFile)) {
      std::fprintf(stderr, "quorvel-config: cannot write %s\n", qPrintable(options->dumpStateFile));
      status = 1;
    }
    if (!options->screenshotFile.isEmpty() && !gui::SaveScreenshot(window, options->screenshotFile)) {
      std::fprintf(stderr, "quorvel-config: cannot write %s\n", qPrintable(options->screenshotFile));
      status = 1;
    }
    window.close();
  } else {
    status = QApplication::exec();
  }
  if (!saveState() && status == 0) status = 1;
  // A signal that came while the window was captured ends the program by it.
  if (const int signal = platform::termination_signals::Caught())
    platform::termination_signals::EndBySignal(signal);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::InstallTerminateHandler("quorvel-config");
  return platform::RunMain(
      "quorvel-config", [&] { return Run(argc, argv); }, std::cerr);
}
