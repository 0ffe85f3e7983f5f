#pragma once

// quorvel-cli update, bootloader and set-serial: the updater's flows on the
// same logic as the window, with a progress bar on a terminal.

#include "cli/command.h"

namespace CLI {
class App;
}

namespace cli {

// Each registers its subcommand (update, bootloader, set-serial) on `app` and
// adds it to `commands`.
void AddUpdateCommand(CLI::App& app, CommandList& commands);
void AddBootloaderCommand(CLI::App& app, CommandList& commands);
void AddSetSerialCommand(CLI::App& app, CommandList& commands);

}  // namespace cli
