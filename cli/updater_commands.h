#pragma once

// quorvel-cli update, bootloader and set-serial: the updater's flows on the
// same logic as the window, with a progress bar on a terminal.

#include <optional>
#include <ostream>
#include <string>

#include "cli/device_options.h"

namespace CLI {
class App;
}

namespace cli {

// The command failed: no device, a refused record, a device that did not come back ...
inline constexpr int kExitActionFailed = 1;

class UpdaterCommands {
 public:
  // Registers the three subcommands on `app`.
  explicit UpdaterCommands(CLI::App& app);

  // Runs the one that was parsed; nullopt when none of them was.
  std::optional<int> RunParsed(std::ostream& out, std::ostream& err);

 private:
  int RunUpdate(std::ostream& out, std::ostream& err);
  int RunBootloader(std::ostream& out, std::ostream& err);
  int RunSetSerial(std::ostream& out, std::ostream& err);

  DeviceOptions m_device;
  std::string m_image;
  std::string m_serialNumber;
  CLI::App* m_update = nullptr;
  CLI::App* m_bootloader = nullptr;
  CLI::App* m_setSerial = nullptr;
};

}  // namespace cli
