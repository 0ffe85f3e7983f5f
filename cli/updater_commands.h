#pragma once

// quorvel-cli update, bootloader and set-serial: the updater's flows on the
// same logic as the window, with a progress bar on a terminal.

#include "cli/command.h"

namespace CLI {
class App;
}

namespace cli {

// Registers update, bootloader and set-serial on `app`, in this order, and
// adds them to `commands`.
void AddUpdaterCommands(CLI::App& app, CommandList& commands);

}  // namespace cli
