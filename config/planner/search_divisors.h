#pragma once

#include <cstdint>
#include <vector>

namespace config::planner::detail {

// Fills `out` with the divisors d of `n` (n >= 1) with lo <= d <= hi, in
// increasing order. Returns the work done: trial divisions plus divisors
// generated (at most 6541 + 1344 for any 32-bit n).
std::uint64_t DivisorsInRange(std::uint32_t n, std::uint32_t lo, std::uint32_t hi,
                              std::vector<std::uint32_t>& out);

}  // namespace config::planner::detail
