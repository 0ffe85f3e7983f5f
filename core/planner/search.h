#pragma once

#include <cstdint>

namespace core::planner {

// Dividers of one search candidate. N31 is always 1, NC2_LS equals NC1_LS and
// BW is 15 for every setting the search chooses.
struct SearchSettings {
  std::int32_t GPS = 0;     // R, the reference frequency (= F3 with N31 = 1)
  std::int32_t N2_HS = 0;   // H2
  std::int32_t N2_LS = 0;   // 2M
  std::int32_t N1_HS = 0;   // N1
  std::int32_t NC1_LS = 0;  // 2K
};

enum class SearchEnd { Exact, Inexact, Cancelled };

struct SearchOutcome {
  SearchEnd end = SearchEnd::Inexact;
  bool taken = false;       // some candidate was taken (else the best output is 0)
  SearchSettings settings;  // the best candidate (valid when taken)
  double bestOutput = 0.0;  // Hz
  double bestError = 999999999.0;
};

// Lets the caller watch and cancel a running search. The search calls it in
// loop order with the progress fraction of the (N1, K) step it has reached,
// (K_hi - K) / (K_hi - K_lo + 1) / 8 + (11 - N1) / 8, and after a bounded amount
// of work between two calls; returning false cancels the search at once.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual bool Continue(double progressFraction) = 0;
};

// The exhaustive divider search for output frequency `F` (Hz), within the
// range 364.130193536932 .. 812500000 Hz: the first exact candidate in loop
// order, otherwise the first with the smallest error. `observer` may be null.
// Answers exactly as the literal loops do, in milliseconds; keeps no state
// between calls, so searches may run on any thread, several at once.
SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer);

// Work counters of one search, for tests and benchmarks. A work unit is one
// candidate (M step) scored, one (N1, K, H2) block bounded, one trial division
// or one divisor generated, one class, turn or block of a stretch's residues,
// or one comparison in sorting the blocks the probe defers; each costs a few
// nanoseconds at most.
struct SearchStats {
  std::uint64_t workUnits = 0;               // kept current before every observer call
  std::uint64_t looks = 0;                   // points where the observer was (or would be) asked
  std::uint64_t maxUnitsBetweenLooks = 0;    // longest stretch, start and end included
  std::uint64_t blocks = 0;                  // (N1, K, H2) blocks reached one by one
  std::uint64_t blocksScored = 0;            // blocks not passed over by their bound
  std::uint64_t blocksByDivisors = 0;        // of those, settled (in part) through divisors of M x R
  std::uint64_t blocksPassedByResidues = 0;  // passed over with their stretch of K steps, unreached
};

// The search asks the observer after at most this many work units...
inline constexpr std::uint64_t kSearchLookInterval = std::uint64_t{1} << 16;
// ...plus at most this many more for the one step that crosses the interval.
inline constexpr std::uint64_t kSearchLookSlack = std::uint64_t{1} << 14;

// As above, filling `stats` (may be null) as it goes.
SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer, SearchStats* stats);

}  // namespace core::planner
