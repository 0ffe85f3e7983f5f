#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/exit_status.h"
#include "platform/last_resort.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  platform::InstallTerminateHandler("quorvel-cli");
  platform::UseBinaryStandardStreams();
  // UTF-8 from here on, file names included.
  const std::vector<std::string> arguments = platform::Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  int status = platform::RunMain(
      "quorvel-cli",
      [&] { return cli::RunCli(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr); },
      std::cerr);
  if (cli::FailedAtClose() && status == cli::kExitOk) status = cli::kExitFailed;
  // Said last, once the command has ended (a device is left safe, the state
  // written): output that could not be written makes the run a failure.
  std::cout.flush();
  if (!std::cout) {
    std::fputs("quorvel-cli: standard output could not be written (closed or full)\n", stderr);
    if (status == cli::kExitOk) status = cli::kExitFailed;
  }
  return status;
}
