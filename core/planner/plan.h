#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/planner/plan_messages.h"
#include "core/planner/pll_fields.h"
#include "core/planner/search.h"

namespace core::planner {

enum class PlanOutcome { Preset, Exact, Inexact, TooLow, TooHigh, Invalid };

// The BW code of every setting the search chooses.
inline constexpr std::int32_t kSearchBw = 15;

// The eight fields of a search candidate: N31 1, NC2_LS = NC1_LS, BW 15.
PllValues SearchValues(const SearchSettings& settings);

struct PlanResult {
  PlanOutcome outcome = PlanOutcome::Invalid;
  std::optional<double> requestedHz;  // the text as read, when it is a number
  std::optional<PllValues> settings;  // Preset, Exact, and Inexact when a candidate was taken
  // Preset: the output of its fields. Exact and Inexact: the search's best
  // output (the figure the question offers; 0 when no candidate was taken).
  // 0 for the other outcomes.
  double outputHz = 0.0;
  std::optional<PlanMessage> message;  // Inexact (the question), TooLow, TooHigh, Invalid
};

// The decisions before the search. A text that does not read as a number
// (Invalid), a preset that matches exactly, and a frequency outside the
// reachable range (TooLow, TooHigh) end the plan in `decided`; any other
// frequency is to be searched.
struct PlanStart {
  std::optional<PlanResult> decided;
  double searchHz = 0.0;  // the frequency to search when nothing was decided
};
PlanStart StartPlan(std::string_view text, char decimalSeparator);

// The decision after the search for `F` (the frequency StartPlan left to
// search, typed as `text`): the chosen settings, and for a search without an
// exact hit the question whether to take them. A cancelled search is not
// finished this way.
PlanResult FinishPlan(std::string_view text, double F, const SearchOutcome& found, char decimalSeparator);

// Plans the output frequency typed as `text` (read with `decimalSeparator`)
// as the window does, without a window: StartPlan, then the full search on
// the calling thread, then FinishPlan.
PlanResult Plan(std::string_view text, char decimalSeparator);

}  // namespace core::planner
