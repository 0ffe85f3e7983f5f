#pragma once

namespace cli {

// Exit statuses of quorvel-cli.
inline constexpr int kExitOk = 0;          // done
inline constexpr int kExitFailed = 1;      // not done: no device, a refused report, a locked frequency, ...
inline constexpr int kExitNoSettings = 1;  // plan: some frequency got no settings
inline constexpr int kExitUsage = 2;       // bad command line

// Set when something failed after a command had chosen its status: the
// simulated devices' state or request log could not be written as its device
// was closed (said on stderr then). main turns a status of 0 into 1.
inline bool& FailedAtClose() {
  static bool failed = false;
  return failed;
}

}  // namespace cli
