#include "gui/device_bus.h"

#include <cstdio>

#include "gui/file_chooser.h"
#include "platform/termination_signals.h"

namespace gui {

std::unique_ptr<backend::DeviceBackend> MakeDeviceBackend(const ProgramOptions& options,
                                                          platform::Clock& clock, QString& error) {
  std::string backendError;
  auto devices = backend::DeviceBackend::Make(
      {options.simulate, LocalPath(options.simulationFile).string(),
       LocalPath(options.simulationLogFile).string(), LocalPath(options.simulationStateFile).string()},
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
  if (const int signal = platform::termination_signals::Caught())
    platform::termination_signals::EndBySignal(signal);
  return status;
}

}  // namespace gui
