#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "core/planner/plan.h"

namespace CLI {
class App;
}

namespace cli {

struct PlanOptions {
  std::vector<std::string> frequencies;  // as given, read with '.'; "-" for standard input
  bool json = false;
};

// Registers the "plan" subcommand on `app` and adds it to `commands`; its
// arguments are arranged by ArgumentsToParse.
void AddPlanCommand(CLI::App& app, CommandList& commands);

// The arguments after the program name (given in order), returned in the
// reversed order that CLI::App::parse(std::vector<std::string>&&) takes. When the subcommand is
// `plan`, its arguments are reordered so that an argument such as "-3",
// "-inf" or "-e5" reaches it as a frequency rather than as an unknown option:
// its options (the long ones and the short names it knows) first, then "--",
// then every other argument in the order given (after a "--" of the user's,
// all of them). With an unknown long option they stay as given, so that the
// parser names it.
std::vector<std::string> ArgumentsToParse(const CLI::App& plan, std::vector<std::string> args);

// Plans every frequency and prints one line for each, in order; "-" stands
// for the lines of `in` up to its end (a trailing carriage return dropped),
// each a frequency. Returns kExitOk when every frequency got settings,
// kExitNoSettings otherwise.
int RunPlan(const PlanOptions& options, std::istream& in, std::ostream& out);

// Plans the frequency typed as `text` (read with '.') as
// core::planner::Plan does, except that a figure beyond the range of a
// double is TooHigh or TooLow on its side ("1e400", "1e-400"), not Invalid.
core::planner::PlanResult PlanFrequency(std::string_view text);

// The outcome as the output names it: "preset", "exact", "inexact",
// "too_low", "too_high", "invalid".
std::string_view OutcomeName(core::planner::PlanOutcome outcome);

// Shortest fixed-notation text that reads back as the same double
// (77777777.6875, 10000000, -0.0125000029802322...).
std::string ShortestNumber(double value);

// One human-readable line (no line break): the input, the outcome, the eight
// settings, the output and its error in Hz and ppb, then for inexact the
// question the window asks; or the message when there are no settings. The
// question's paragraphs are joined by ". ".
std::string FormatPlanText(std::string_view input, const core::planner::PlanResult& result);

// One JSON object (no line break) with every key on every outcome, in this
// order: "input", "outcome", the eight settings, "output_hz", "error_hz",
// "error_ppb" (null without settings) and "message" (null for preset and
// exact).
std::string FormatPlanJson(std::string_view input, const core::planner::PlanResult& result);

}  // namespace cli
