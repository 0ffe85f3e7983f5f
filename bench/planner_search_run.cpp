// Runs one output frequency search and prints its answer, so that a whole
// process can be timed:  planner_search_run [--literal] FREQUENCY_HZ

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/planner/search.h"
#include "planner/search_oracle.h"

int main(int argc, char** argv) {
  const bool literal = argc == 3 && std::strcmp(argv[1], "--literal") == 0;
  if (argc != 2 && !literal) {
    std::fprintf(stderr, "usage: %s [--literal] FREQUENCY_HZ\n", argv[0]);
    return 2;
  }
  const double F = std::strtod(argv[argc - 1], nullptr);
  const core::planner::SearchOutcome o =
      literal ? planner_test::LiteralSearch(F) : core::planner::SearchOutputFrequency(F, nullptr);
  constexpr const char* kEnds[] = {"Exact", "Inexact", "Cancelled"};
  std::printf("%s %.17g N1_HS %d NC1_LS %d N2_HS %d N2_LS %d GPS %d\n", kEnds[static_cast<int>(o.end)],
              o.bestOutput, o.settings.N1_HS, o.settings.NC1_LS, o.settings.N2_HS, o.settings.N2_LS,
              o.settings.GPS);
  return 0;
}
