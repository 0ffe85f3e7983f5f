// quorvel: the firmware updater of the GPS clock source.
#include <QApplication>
#include <QCommandLineOption>
#include <cstdio>
#include <iostream>

#include "gui/device_bus.h"
#include "gui/file_chooser.h"
#include "gui/local_names.h"
#include "gui/program_options.h"
#include "gui/signal_close.h"
#include "gui/window_capture.h"
#include "platform/clock.h"
#include "platform/last_resort.h"
#include "updater/frm_main.h"

namespace {

constexpr const char* kProgram = "quorvel";

int Run(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvel"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

  const QCommandLineOption image(QStringLiteral("image"),
                                 QStringLiteral("The firmware image to send (default: quorvel.bin in the "
                                                "program's folder)."),
                                 QStringLiteral("FILE"));
  const auto options = gui::ParseProgramOptions(
      gui::LocalArguments(argc, argv),
      QStringLiteral("Update the firmware of a GPS-disciplined USB clock source."), {image},
      gui::PositionalArgument{QStringLiteral("FILE"),
                              QStringLiteral("The firmware image to send, as --image FILE.")});
  if (!options) return 2;
  if (!options->positional.isEmpty() && options->extra.contains(QStringLiteral("image"))) {
    std::fprintf(stderr, "%s: give the image once: as --image FILE or as FILE\n", kProgram);
    return 2;
  }

  platform::SteadyClock clock;
  QString error;
  auto devices = gui::MakeDeviceBackend(*options, clock, error);
  if (!devices) {
    std::fprintf(stderr, "quorvel: %s\n", qPrintable(error));
    return 2;
  }

  QString imagePath = options->extra.value(
      QStringLiteral("image"), QApplication::applicationDirPath() + QStringLiteral("/quorvel.bin"));
  if (!options->positional.isEmpty()) imagePath = options->positional;
  gui::DialogFileChooser chooser;
  updater::frmMain window({devices->Bus(), clock, gui::LocalPath(imagePath), chooser});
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
    gui::EndProgram(0, *devices, kProgram);
  });
  window.Load();

  int status = 0;
  if (gui::WantsCapture(*options)) {
    window.RunFlowToEnd();
    status = gui::CaptureAndClose(window, *options, kProgram);
  } else {
    QApplication::exec();
    status = window.ExitStatus();
    const std::string& problem = window.Session().View().problem;
    if (status != 0 && !problem.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
  }
  return gui::EndProgram(status, *devices, kProgram);
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::InstallTerminateHandler(kProgram);
  return platform::RunMain(
      kProgram, [&] { return Run(argc, argv); }, std::cerr);
}
