// quorvel-config: the configuration window of the GPS clock source.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "config/planner/ui/search_runner.h"
#include "config/window/frm_main.h"
#include "config/window/prompter.h"
#include "gui/device_bus.h"
#include "gui/program_options.h"
#include "gui/window_capture.h"
#include "platform/clock.h"

int main(int argc, char* argv[]) {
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
  config::window::frmMain window({*bus, clock, prompter});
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
  if (!gui::SaveSimulationState(*options, *bus, error)) {
    std::fprintf(stderr, "quorvel-config: %s\n", qPrintable(error));
    return status == 0 ? 1 : status;
  }
  return status;
}
