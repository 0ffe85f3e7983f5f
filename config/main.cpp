// quorvel-config: the configuration window of the GPS clock source.
#include <QApplication>
#include <QCommandLineOption>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "config/gps/platform_actions.h"
#include "config/widgets/prompter.h"
#include "config/window/frm_main.h"
#include "core/gps/map_host.h"
#include "core/session/device_session.h"
#include "gui/device_bus.h"
#include "gui/local_names.h"
#include "gui/program_options.h"
#include "gui/signal_close.h"
#include "gui/window_capture.h"
#include "platform/clock.h"
#include "platform/last_resort.h"

namespace {

constexpr const char* kProgram = "quorvel-config";

// The web map's host: --map-host, else QUORVEL_MAP_HOST, else the default.
// nullopt, with a message, when it is not a host name.
std::optional<std::string> MapHost(const gui::ProgramOptions& options) {
  // The variable is read first and the option then replaces it, so an option with an empty value
  // also discards the variable and ends at the default host.
  QString text = qEnvironmentVariable("QUORVEL_MAP_HOST");
  if (options.extra.contains(QStringLiteral("map-host")))
    text = options.extra.value(QStringLiteral("map-host"));
  // Empty text counts as not set and skips the parser, so only non-empty text can lead to the
  // error message below.
  if (text.isEmpty()) return std::string(core::gps::kDefaultMapHost);
  auto host = core::gps::ParseMapHost(text.toStdString());
  if (!host) {
    std::fprintf(stderr, "the map host must be a host name, as www.google.com or host:port, not \"%s\"\n",
                 qPrintable(text));
  }
  return host;
}

// --slow-search MS: the pause at each progress report of the frequency
// search, 0 to 10000 ms; nullopt for any other text.
std::optional<int> SearchPauseMs(const QString& text) {
  bool ok = false;
  // toInt clears ok for empty text, for text that is not a whole number and for values too big for
  // an int. So "0" and "10000" pass, while "", "-1", "2.5" and "10001" give nullopt.
  const int ms = text.toInt(&ok);
  if (!ok || ms < 0 || ms > 10000) return std::nullopt;
  return ms;
}

gui::OwnOption SlowSearchOption() {
  return {QCommandLineOption(QStringLiteral("slow-search"),
                             QStringLiteral("With --simulate: pause MS milliseconds (0 to 10000) at "
                                            "each progress report of the frequency search, so that a "
                                            "search lasts long enough to watch and cancel."),
                             QStringLiteral("MS")),
          true, [](const QString& value) {
            // Uses the same parser as Run does later, so both agree on the range. An empty string
            // means the value is accepted, any other string is the complaint about it.
            return SearchPauseMs(value) ? std::string()
                                        : "--slow-search takes milliseconds from 0 to 10000, not \"" +
                                              value.toStdString() + "\"";
          }};
}

// Returns 2 when the options, the map host or the device backend cannot be had, before any window
// exists. The locals are destroyed in reverse order, so each object must be declared after the
// ones it refers to.
int Run(int argc, char* argv[]) {
  // Qt needs the application object before the first widget. Being the first local, it is also
  // destroyed last, after the window.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvel-config"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

  const QCommandLineOption mapHostOption(
      QStringLiteral("map-host"),
      QStringLiteral("The web map's host that a click on the position opens, as www.google.com (the "
                     "default) or host:port; always https. Also from the environment variable "
                     "QUORVEL_MAP_HOST."),
      QStringLiteral("HOST"));
  const auto options = gui::ParseProgramOptions(
      gui::LocalArguments(argc, argv),
      QStringLiteral("Configure a GPS-disciplined USB clock source: output frequency, output, LED, "
                     "timecode and live GPS status."),
      {mapHostOption, SlowSearchOption()});
  if (!options) return 2;
  const auto mapHost = MapHost(*options);
  if (!mapHost) return 2;

  platform::SteadyClock clock;
  QString error;
  // A null result means failure, and error then holds the text to print.
  auto devices = gui::MakeDeviceBackend(*options, clock, error);
  if (!devices) {
    std::fprintf(stderr, "quorvel-config: %s\n", qPrintable(error));
    return 2;
  }

  config::widgets::MessageBoxPrompter prompter;
  core::session::DeviceSession session(devices->Bus(), clock);
  // A simulated receiver's time never reaches the PC clock.
  const std::unique_ptr<config::gps::SystemClock> pcClock = config::gps::MakePcClock();
  // Without the option the default "0" gives no pause.
  const int searchPauseMs =
      SearchPauseMs(options->extra.value(QStringLiteral("slow-search"), QStringLiteral("0"))).value_or(0);
  // The window is handed references and raw pointers only. The session, prompter, clocks and
  // backend stay owned by this function and outlive it because they are declared earlier.
  config::window::frmMain window({.session = session,
                                  .prompter = prompter,
                                  .clock = clock,
                                  .maps = nullptr,
                                  .systemClock = options->simulate ? nullptr : pcClock.get(),
                                  .mapHost = *mapHost,
                                  .searchPause = std::chrono::milliseconds(searchPauseMs)});
  // SIGTERM, SIGINT and SIGHUP close the window (its unload runs), then end
  // the program by the signal.
  gui::SignalClose closeOnSignal([&] {
    // The lambda captures by reference, which holds because window and devices are declared before
    // closeOnSignal and so outlive it.
    window.close();
    gui::EndProgram(0, *devices, kProgram);
  });
  window.Load();

  // Either the capture or the event loop runs, never both, and whichever runs supplies the exit
  // status.
  const int status =
      gui::WantsCapture(*options) ? gui::CaptureAndClose(window, *options, kProgram) : QApplication::exec();
  return gui::EndProgram(status, *devices, kProgram);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Installed before Run, so that the handler is in place before Qt starts or a device is opened.
  platform::InstallTerminateHandler(kProgram);
  return platform::RunMain(
      kProgram, [&] { return Run(argc, argv); }, std::cerr);
}
