#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "config/planner/plan.h"

namespace CLI {
class App;
}

namespace cli {

struct PlanOptions {
  std::vector<std::string> frequencies;  // as given, read with '.'
  bool json = false;
};

// Registers the "plan" subcommand on `app`, filling `options` when parsed.
CLI::App* AddPlanCommand(CLI::App& app, PlanOptions& options);

// Plans every frequency and prints one line for each. Returns kExitOk when
// every frequency got settings, kExitNoSettings otherwise.
int RunPlan(const PlanOptions& options, std::ostream& out);

// The outcome as the output names it: "preset", "exact", "inexact",
// "too_low", "too_high", "invalid".
std::string_view OutcomeName(config::planner::PlanOutcome outcome);

// Shortest fixed-notation text that reads back as the same double
// (77777777.6875, 10000000, -0.0125000029802322...).
std::string ShortestNumber(double value);

// One human-readable line (no line break): the input, the outcome, the eight
// settings, the output and its error in Hz and ppb; or the message when there
// are no settings.
std::string FormatPlanText(std::string_view input, const config::planner::PlanResult& result);

// One JSON object (no line break) with the keys "input", "outcome", the
// eight settings, "output_hz", "error_hz" and "error_ppb" when there are
// settings, and "message" for inexact, too_low, too_high and invalid.
std::string FormatPlanJson(std::string_view input, const config::planner::PlanResult& result);

}  // namespace cli
