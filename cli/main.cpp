#include <iostream>

#include "cli/cli_app.h"
#include "platform/last_resort.h"

int main(int argc, char** argv) {
  platform::InstallTerminateHandler("quorvel-cli");
  return platform::RunMain(
      "quorvel-cli", [&] { return cli::RunCli(argc, argv, std::cout, std::cerr); }, std::cerr);
}
