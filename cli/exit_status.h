#pragma once

namespace cli {

// Exit statuses of quorvel-cli.
inline constexpr int kExitOk = 0;  // done
inline constexpr int kExitFailed =
    1;  // not done: no device, a refused report, a locked or inexact frequency, ...
inline constexpr int kExitUsage = 2;  // bad command line

}  // namespace cli
