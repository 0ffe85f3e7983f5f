#pragma once

namespace cli {

// Exit statuses of quorvel-cli.
inline constexpr int kExitOk = 0;          // done
inline constexpr int kExitFailed = 1;      // not done: no device, a refused report, a locked frequency, ...
inline constexpr int kExitNoSettings = 1;  // plan: some frequency got no settings
inline constexpr int kExitUsage = 2;       // bad command line

}  // namespace cli
