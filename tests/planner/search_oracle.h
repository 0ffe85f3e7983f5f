#pragma once

#include "config/planner/search.h"

namespace planner_test {

// The output frequency search written as the plain nested loops, with its own
// copy of the excluded-reference table: the reference the fast search is
// checked against. Slow (seconds to hours, by frequency); never cancelled.
config::planner::SearchOutcome LiteralSearch(double F);

}  // namespace planner_test
