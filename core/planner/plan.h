#pragma once

#include <optional>
#include <string_view>

#include "core/planner/plan_messages.h"
#include "core/planner/pll_fields.h"
#include "core/planner/search.h"

namespace core::planner {

enum class PlanOutcome { Preset, Exact, Inexact, TooLow, TooHigh, Invalid };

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

// Plans the output frequency typed as `text` (read with `decimalSeparator`)
// the way the window's search does, without a window: a preset when one
// matches exactly, else the two range checks, else the full search. A text
// that does not read as a number is Invalid and is not searched. Runs the
// search to its end on the calling thread.
PlanResult Plan(std::string_view text, char decimalSeparator);

}  // namespace core::planner
