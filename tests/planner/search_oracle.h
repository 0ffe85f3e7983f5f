#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/planner/search.h"

namespace planner_test {

// The output frequency search written as the plain nested loops, with its own
// copy of the excluded-reference table: the reference the fast search is
// checked against. Slow (up to hours, by frequency); never cancelled.
core::planner::SearchOutcome LiteralSearch(double F);

// One line of the golden file: the frequency as written there and the loops'
// answer for it.
struct GoldenEntry {
  std::string frequencyText;
  double F = 0.0;
  core::planner::SearchOutcome outcome;
};

// "F end N1_HS NC1_LS N2_HS N2_LS GPS best_output best_error", end being
// Exact or Inexact, the doubles in shortest round-trip form.
std::string FormatGoldenLine(const GoldenEntry& entry);

// The entry of a data line, or nullopt when the line does not read.
std::optional<GoldenEntry> ParseGoldenLine(std::string_view line);

}  // namespace planner_test
