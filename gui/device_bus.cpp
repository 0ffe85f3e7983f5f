/*
 * Builds the device backend from the parsed options at start-up, and at exit ends it before the
 * program leaves by status or by signal.
 */
#include "gui/device_bus.h"

#include <cstdio>

#include "gui/local_names.h"
#include "platform/termination_signals.h"
#include "platform/utf8_path.h"

namespace gui {

std::unique_ptr<backend::DeviceBackend> MakeDeviceBackend(const ProgramOptions& options,
                                                          platform::Clock& clock, QString& error) {
  std::string backendError;
  // On POSIX, LocalPath first turns an escaped unit such as U+DCE9 back into the file name's byte
  // 0xE9.
  auto devices =
      backend::DeviceBackend::Make({options.simulate, platform::Utf8Text(LocalPath(options.simulationFile)),
                                    platform::Utf8Text(LocalPath(options.simulationLogFile)),
                                    platform::Utf8Text(LocalPath(options.simulationStateFile))},
                                   clock, backendError);
  if (!devices) error = QString::fromStdString(backendError);
  return devices;
}

int EndProgram(int status, const backend::DeviceBackend& devices, const char* program) {
  std::string error;
  if (!devices.End(error)) {
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(QString::fromStdString(error)));
    if (status == 0) status = 1;
  }
  // Must follow End: once the signal ends the process, state can no longer be saved nor a failure
  // printed.
  if (const int signal = platform::termination_signals::Caught())
    platform::termination_signals::EndBySignal(signal);
  return status;
}

}  // namespace gui
