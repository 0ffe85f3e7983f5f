// The build without the exporter (no HTTP library for its system, as the
// Windows cross build): quorvel-cli has no "exporter" command there.
#include "cli/exporter/exporter_command.h"

namespace cli::exporter {

void AddExporterCommand(CLI::App&, CommandList&) {}

}  // namespace cli::exporter
