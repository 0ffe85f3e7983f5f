// quorvel: the firmware updater of the GPS clock source.
#include <QApplication>
#include <QCommandLineOption>
#include <cstdio>

#include "gui/device_bus.h"
#include "gui/program_options.h"
#include "gui/window_capture.h"
#include "platform/clock.h"
#include "updater/ui/frm_main.h"

int main(int argc, char* argv[]) {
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
  if (!gui::SaveSimulationState(*options, *bus, error)) {
    std::fprintf(stderr, "quorvel: %s\n", qPrintable(error));
    status = status == 0 ? 1 : status;
  }
  return status;
}
