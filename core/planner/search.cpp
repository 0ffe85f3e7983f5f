#include "core/planner/search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/planner/excluded_references.h"
#include "core/planner/search_bound.h"
#include "core/planner/search_divisors.h"
#include "core/planner/search_residues.h"

// The search visits the same (N1, K, H2) blocks in the same order as the
// literal loops and decides every candidate it scores with the same double
// arithmetic in the same order of operations (the library is built with
// -ffp-contract=off). It only leaves out candidates that provably cannot be
// taken:
//
// - A block whose lower error bound (search_bound.h) is not below the best
//   error so far is passed over.
// - Where that bound leaves a block a single product r, every candidate
//   with it has the output fl(D x r), which the search computes as the loop
//   does: the block is passed over when that does not beat the best, or
//   when r has a prime factor (one met before) above every M and every R.
//   For the eight blocks of a K step at once, the grid bound (search_bound.h)
//   bounds those outputs instead: near a whole number or a third, most
//   blocks hold a product whose output ties the best within rounding.
// - Once the best error is small, a stretch of K steps is passed over whole
//   but for the blocks that the exact, integer form of both bounds keeps
//   (search_residues.h); those few are bounded and scored in loop order.
// - The loops start from the error of a candidate that a probe found
//   (Probe), so that candidates which only a later one in loop order would
//   beat are never scored: beside a whole number or a third the best error
//   otherwise falls thousands of times, each fall a factoring.
// - Once the best error is small, the only products P = M x R that can still
//   beat it are the few integers next to Q; the candidates with such a product
//   are the divisors M of P for which the loop's own rounding of Q / M gives
//   R = P / M. Those are scored, in increasing M, exactly as the loop scores
//   them; the others cannot be taken, so the loop's choices are unchanged.

namespace core::planner {
namespace {

using detail::RoundHalfEvenNonNegative;

constexpr std::int32_t kDividerCap = 524288;
constexpr double kInitialBestError = 999999999.0;

// No candidate has an M above (3.25e9 / 20000) / 4 = 40625 (F N1 K is at
// most 3.25e9 but for roundings) or an R above 200001: M_lo is
// Q / 200000 but for 0.001 and roundings, and Q is above 1.9e8 (F N1 K is at
// least 2.1e9 but for 0.001 F N1), so R = round(Q / M) <= round(Q / M_lo)
// is at most 200000 with margin to spare.
constexpr std::uint32_t kLargestR = 200001;

// A block is settled through divisors only while its window (search_bound.h)
// is narrower than this on each side of Q, in units of P...
constexpr double kMaxWindow = 64.0;
// ...and while factoring the integers in it (counted at this many M steps
// each) is cheaper than scoring every M.
constexpr std::int64_t kDivisorModeCost = 256;
// K steps that try the grid bound alone after one the window bound kept.
constexpr int kGridFirstSteps = 64;
// M steps scored one by one between two checks of the look budget and of
// the window.
constexpr std::int32_t kLiteralChunk = 256;
// K steps a stretch through the residues covers: the longest at first, this
// many after a new best, twice as many each time the best stands.
constexpr std::int32_t kFirstStretch = 2048;
constexpr std::int32_t kLongestStretch = 65536;
// The most work one stretch's residues may take (half the looks' slack);
// beyond it, or where the threshold is too wide, a stretch a quarter as
// long; below the shortest, this many K steps are bounded one by one (fewer
// when a new best comes first).
constexpr std::uint64_t kResidueBudget = kSearchLookSlack / 2;
constexpr std::int32_t kShortestStretch = 128;
constexpr std::int32_t kStepsOneByOne = 1024;
// The probe's best errors: F x 2^-44, 2^-36, 2^-28, 2^-20.
constexpr double kProbeFirst = 0x1p-44;
constexpr double kProbeFactor = 256;
constexpr double kProbeLast = 0x1p-20;
// Blocks the probe defers before it scores them, and the work units of
// each in their sort.
constexpr std::size_t kDeferredBlocks = 256;
constexpr std::uint64_t kSortUnits = 8;
// The residue steps of one N1: a trial of every step Q for each H2.
constexpr std::uint64_t kResidueSetUpUnits = 8 * detail::kMaxResidueStep;

// The excluded-reference table as one bit per multiple of 25 up to its
// largest entry (every entry is a multiple of 25).
constexpr std::int32_t kExcludedMax = 2000000;
struct ExcludedBits {
  std::uint64_t words[kExcludedMax / 25 / 64 + 1] = {};
};
constexpr ExcludedBits kExcludedBits = [] {
  ExcludedBits bits;
  for (const std::int32_t R : kExcludedReferenceTable) {
    const std::int32_t slot = R / 25;
    bits.words[slot / 64] |= std::uint64_t{1} << (slot % 64);
  }
  return bits;
}();

// Same answer as IsExcludedReference.
inline bool IsExcluded(std::int32_t R) {
  if (R % 25 != 0 || R <= 0 || R > kExcludedMax) return false;
  const std::int32_t slot = R / 25;
  return (kExcludedBits.words[slot / 64] >> (slot % 64) & 1) != 0;
}

class Search {
 public:
  Search(double F, SearchObserver* observer, SearchStats* stats)
      : m_F(F),
        m_observer(observer),
        m_stats(stats ? stats : &m_ownStats),
        m_grid(F),
        m_exact(detail::Decompose(F)) {
    *m_stats = SearchStats{};
  }

  SearchOutcome Run() {
    if (std::isfinite(m_F) && m_F > 0.0 && Probe()) Loops();
    Finish();
    return m_outcome;
  }

 private:
  // The (N1, K) step reached, for the observer.
  struct Progress {
    std::int32_t N1 = 11;
    std::int32_t K_hi = 0;
    std::int32_t K_lo = 0;
    std::int32_t K = 0;
    // (K_hi - K) / (K_hi - K_lo + 1) / 8 + (11 - N1) / 8, as the window's
    // progress bar computes it.
    double Fraction() const {
      const double base = (11 - N1) / 8.0;
      return static_cast<double>(K_hi - K) / (K_hi - K_lo + 1) / 8 + base;
    }
  };

  struct Candidate {
    std::int32_t M;
    std::int32_t R;
  };

  // A block left for later while the probe runs, with its product's error.
  struct Deferred {
    double e;
    std::int32_t N1;
    std::int32_t K;
    std::int32_t H2;
  };

  struct KRange {
    std::int32_t K_hi;
    std::int32_t K_lo;
  };

  // The K steps of N1, as the loops bound them; none when empty.
  std::optional<KRange> RangeOf(std::int32_t N1) const {
    double kLo = std::floor((2.1e9 / m_F) / N1 + 0.999);
    if (kLo < 1) kLo = 1;
    double kHi = std::floor((3.25e9 / m_F) / N1);
    if (kHi > kDividerCap) kHi = kDividerCap;
    if (kHi < kLo) return std::nullopt;
    return KRange{static_cast<std::int32_t>(kHi), static_cast<std::int32_t>(kLo)};
  }

  // Every N1 from 11 down; false when the search ended.
  bool Loops() {
    for (std::int32_t N1 = 11; N1 >= 4; --N1) {
      const std::optional<KRange> range = RangeOf(N1);
      if (!range) continue;
      m_progress = Progress{N1, range->K_hi, range->K_lo, range->K_hi};
      if (!Steps(N1, range->K_hi, range->K_lo)) return false;
    }
    return true;
  }

  // Before the loops, a probe: passes of the loops from a best error of T,
  // first F 2^-44, then 256 times as much until some candidate is taken.
  // The error e0 of the last one taken is that of a candidate the loops
  // score, so their least error is at most e0, and the first candidate with
  // it in loop order (their answer) is taken from a best of e0 plus one step
  // of the errors' grid as from any larger one: every candidate with an
  // error not below that start is passed over unscored, and the answer
  // stays. The start is on the grid, so the grid bound holds from it
  // (search_bound.h). Any candidate the probe takes serves, whatever the
  // order it finds them in, so a pass defers the blocks that leave a single
  // product and scores them from the least error up (Resolve): the best then
  // falls in a few steps, where in loop order it would fall at thousands of
  // blocks, each a factoring. A first pass of each T takes from every run of
  // the residues only the block nearest an integer; where that takes
  // nothing but left blocks out, a second pass takes them all. The observer
  // sees the progress of the first K step meanwhile. False when cancelled.
  bool Probe() {
    std::optional<Progress> first;
    for (std::int32_t N1 = 11; N1 >= 4 && !first; --N1) {
      if (const std::optional<KRange> range = RangeOf(N1)) {
        first = Progress{N1, range->K_hi, range->K_lo, range->K_hi};
      }
    }
    if (!m_exact.valid || !first) return true;
    m_probeFraction = first->Fraction();
    if (!Look()) return false;
    m_deferring = true;
    for (double T = m_F * kProbeFirst; T <= m_F * kProbeLast && !m_outcome.taken; T *= kProbeFactor) {
      m_bestError = T;
      m_scaledBest = detail::ScaledBestError(T);
      m_grid.SetBest(0.0);  // no error of a double yet
      for (const bool nearest : {true, false}) {
        m_nearest = nearest;
        m_leftOut = false;
        const bool whole = Loops();
        m_deferred.clear();
        if (!whole && m_outcome.end == SearchEnd::Cancelled) return false;
        if (m_outcome.taken || !m_leftOut) break;
      }
    }
    m_deferring = false;
    m_nearest = false;
    m_probeFraction.reset();
    const bool found = m_outcome.taken;
    const double e0 = m_bestError;
    m_outcome = SearchOutcome{};
    m_gridFirstSteps = 0;
    const double start = e0 + detail::UlpOfBinade(m_F - e0);
    SetBest(found && start < m_F / 4 ? start : kInitialBestError);
    return true;
  }

  // The K steps of one N1, in loop order: stretches of them through the
  // residues (search_residues.h) once the best error is small enough for few
  // blocks to pass, the others one by one. The observer is asked at the
  // first and the last step as well, so that it sees every pass however
  // little work the pass takes. False when the search ends.
  bool Steps(std::int32_t N1, std::int32_t K_hi, std::int32_t K_lo) {
    m_progress.K = K_hi;
    if (!Look()) return false;
    const double FN1 = m_F * N1;
    std::optional<detail::ResidueSteps> residues;
    std::int32_t stretch = kLongestStretch;
    std::int32_t oneByOne = 0;  // steps left to bound one by one
    std::int32_t backOff = kStepsOneByOne;
    double failedBest = -1.0;  // the best error when the shortest stretch last failed
    for (std::int32_t K = K_hi; K >= K_lo;) {
      if (oneByOne == 0 && m_exact.valid && m_bestError < kInitialBestError) {
        if (!residues) {
          residues.emplace(m_F, m_exact, N1);
          m_units += kResidueSetUpUnits;
          m_sinceLook += kResidueSetUpUnits;
        }
        const std::int32_t bottom = std::max(K_lo, K - (stretch - 1));
        const double before = m_bestError;
        const bool covered = ByResidues(N1, K, bottom, *residues);
        if (m_outcome.end != SearchEnd::Inexact) return false;
        if (covered) {
          // A new best narrows the residues kept: the next stretch starts
          // short again and grows while the best stands.
          stretch = m_bestError == before ? std::min(2 * stretch, kLongestStretch) : kFirstStretch;
          K = bottom - 1;
          continue;
        }
        // Too many blocks kept for the budget: a shorter stretch, and below
        // the shortest, steps one by one until the best changes, for twice
        // as many steps each time the same best fails again.
        if (m_bestError == failedBest) {
          backOff = std::min(2 * backOff, kLongestStretch);
        } else {
          stretch /= 4;
          if (stretch >= kShortestStretch) continue;
          failedBest = m_bestError;
          backOff = kStepsOneByOne;
        }
        stretch = kFirstStretch;
        oneByOne = backOff;
      }
      const double before = m_bestError;
      if (!Step(N1, K, FN1)) return false;
      --K;
      oneByOne = m_bestError != before ? 0 : std::max(oneByOne - 1, 0);
    }
    m_progress.K = K_lo;
    if (!m_deferred.empty() && !Resolve()) return false;
    return Look();
  }

  // The blocks of K_top .. K_bot that the residues keep for the best error
  // at K_top, in loop order (a new best on the way only makes the bounds of
  // the blocks after it tighter). False when the residues are too many and
  // those steps are to be bounded one by one, or when the search ended.
  bool ByResidues(std::int32_t N1, std::int32_t K_top, std::int32_t K_bot,
                  const detail::ResidueSteps& residues) {
    m_progress.K = K_top;
    // The blocks the probe deferred first, so that the residues see the
    // best they give.
    if (!m_deferred.empty() && !Resolve()) return false;
    if (m_sinceLook + kResidueBudget >= m_lookAt && !Look()) return false;
    std::uint64_t units = 0;
    const bool found = residues.Find(K_top, K_bot, m_bestError, kResidueBudget, m_kept, units,
                                     m_nearest ? detail::RunBlocks::Nearest : detail::RunBlocks::All);
    m_units += units;
    m_sinceLook += units;
    if (!found) return false;
    m_leftOut = m_leftOut || m_kept.LeftOut();
    const double FN1 = m_F * N1;
    const bool ended = !m_kept.ForEach([&](std::int32_t K, std::int32_t H2) {
      m_progress.K = K;
      if (m_sinceLook >= m_lookAt && !Look()) return false;
      ++m_units;
      ++m_sinceLook;
      ++m_blocks;
      return BoundedBlock(N1, K, H2, FN1 * K, static_cast<double>(K * N1));
    });
    if (ended) return false;
    m_stats->blocksPassedByResidues += 8 * static_cast<std::uint64_t>(K_top - K_bot + 1) - m_kept.Count();
    return true;
  }

  // One K step, its eight blocks bounded one by one. False when the search
  // ends.
  bool Step(std::int32_t N1, std::int32_t K, double FN1) {
    m_progress.K = K;
    if (m_sinceLook >= m_lookAt && !Look()) return false;
    const double Hv = FN1 * K;
    const double KN1 = static_cast<double>(K * N1);
    m_units += 8;
    m_sinceLook += 8;
    m_blocks += 8;
    // All eight blocks of the K step at once; almost always none is left.
    // The best error falls as blocks are taken from, so each block is
    // bounded again, with the best as it is then, when its turn comes.
    // Near a whole number or a third the window keeps most blocks; the
    // grid bound passes over those whose ties cannot become a new best.
    // Either bound alone suffices to pass a step over, so after a step
    // the window kept, the next ones try the grid bound alone.
    if (m_gridFirstSteps > 0) {
      --m_gridFirstSteps;
      if (detail::GridBoundApplies(m_grid, m_scaledBest, KN1, 4)) {
        if (!detail::AnyGridBlockMayImprove(Hv, m_grid.StepTerms(KN1))) return true;
      } else if (!detail::AnyBlockMayImprove(Hv, KN1, m_scaledBest)) {
        return true;
      }
    } else {
      if (!detail::AnyBlockMayImprove(Hv, KN1, m_scaledBest)) return true;
      if (detail::GridBoundApplies(m_grid, m_scaledBest, KN1, 4)) {
        m_gridFirstSteps = kGridFirstSteps;
        if (!detail::AnyGridBlockMayImprove(Hv, m_grid.StepTerms(KN1))) return true;
      }
    }
    for (std::int32_t H2 = 11; H2 >= 4; --H2) {
      if (!BoundedBlock(N1, K, H2, Hv, KN1)) return false;
    }
    return true;
  }

  // One block through the window bound and, where the window leaves a
  // single product, that product's own output; then scored if they keep it.
  // False when the search ends.
  bool BoundedBlock(std::int32_t N1, std::int32_t K, std::int32_t H2, double Hv, double KN1) {
    if (!detail::BlockMayImprove(Hv, KN1, H2, m_scaledBest)) return true;
    if (detail::BoundWindow(m_scaledBest, KN1, H2) <= 0.5) {
      const double e = OnlyProductError(Hv, KN1, H2);
      if (!(e < m_bestError)) return true;
      // A prime factor above every M and every R leaves the product no
      // candidate.
      if (m_divisorFinder.KnownFactorAbove(static_cast<std::uint32_t>(OnlyProduct(Hv, H2)), kLargestR)) {
        return true;
      }
      if (m_deferring) {
        m_deferred.push_back(Deferred{e, N1, K, H2});
        return m_deferred.size() < kDeferredBlocks || Resolve();
      }
    }
    return Block(N1, K, H2, Hv, KN1);
  }

  // With a window at most half a unit of P wide on each side of q', no
  // product but r = round(q') can be taken (search_bound.h), and every
  // candidate with the product r has the output fl(D x r): the loop's
  // fl(M) x fl(R) is r exactly. The error of that output, as the loop
  // computes it: no candidate of the block can be taken unless it beats the
  // best.
  static double OnlyProduct(double Hv, std::int32_t H2) {
    return RoundHalfEvenNonNegative(Hv * detail::kInverseH2[H2]);
  }
  double OnlyProductError(double Hv, double KN1, std::int32_t H2) const {
    const double D = H2 / KN1;
    return std::fabs(D * OnlyProduct(Hv, H2) - m_F);
  }

  // The deferred blocks scored from the least error of their product up,
  // until one is taken from; the others cannot beat it. False when the
  // search ends.
  bool Resolve() {
    std::sort(m_deferred.begin(), m_deferred.end(),
              [](const Deferred& a, const Deferred& b) { return a.e < b.e; });
    const std::uint64_t units = kSortUnits * m_deferred.size();
    m_units += units;
    m_sinceLook += units;
    bool going = true;
    for (const Deferred& block : m_deferred) {
      if (!(block.e < m_bestError)) break;
      going = Block(block.N1, block.K, block.H2, (m_F * block.N1) * block.K,
                    static_cast<double>(block.K * block.N1));
      if (!going) break;
    }
    m_deferred.clear();
    return going;
  }

  // Scores the candidates of one block that might be taken. False when the
  // search ends (exact hit or cancel).
  bool Block(std::int32_t N1, std::int32_t K, std::int32_t H2, double Hv, double KN1) {
    double mLo = std::floor((Hv / 200000) / H2 + 0.999);
    if (mLo < 1) mLo = 1;
    double mHi = std::floor((Hv / 20000) / H2);
    if (mHi > kDividerCap) mHi = kDividerCap;
    if (mHi < mLo) return true;
    const auto M_lo = static_cast<std::int32_t>(mLo);
    const auto M_hi = static_cast<std::int32_t>(mHi);
    const double Q = Hv / H2;
    const double D = H2 / KN1;

    // M by M until the window around Q (search_bound.h) is narrow enough for
    // the divisors of the few products in it to settle the rest of the M
    // range; excluded candidates (scored with P = M <= M_hi) must lie below
    // the window for that.
    if (M_lo <= M_hi) ++m_stats->blocksScored;
    for (std::int32_t M = M_lo; M <= M_hi;) {
      const double window = detail::BoundWindow(m_scaledBest, KN1, H2);
      if (window < kMaxWindow) {
        const double pLo = std::ceil(Q - window);
        const double pHi = std::floor(Q + window);
        const auto products = static_cast<std::int64_t>(pHi - pLo) + 1;
        if (pLo > M_hi && products * kDivisorModeCost < std::int64_t{M_hi} - M + 1) {
          return ByDivisors(N1, K, H2, M, M_hi, Q, D, static_cast<std::uint32_t>(pLo),
                            static_cast<std::uint32_t>(pHi));
        }
      }
      const std::int32_t end = std::min(M_hi, M + (kLiteralChunk - 1));
      if (!Literal(N1, K, H2, M, end, Q, D)) return false;
      M = end + 1;
    }
    return true;
  }

  // The M loop as written, for M_from .. M_to.
  bool Literal(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M_from, std::int32_t M_to,
               double Q, double D) {
    if (m_sinceLook >= m_lookAt && !Look()) return false;
    for (std::int32_t M = M_from; M <= M_to; ++M) {
      auto R = static_cast<std::int32_t>(RoundHalfEvenNonNegative(Q / M));
      if (IsExcluded(R)) R = 1;
      const double Y = D * (static_cast<double>(M) * static_cast<double>(R));
      const double e = std::fabs(Y - m_F);
      if (e < m_bestError && R % 48 != 0) {
        Take(N1, K, H2, M, R, Y, e);
        if (Y == m_F) return Exact();
      }
    }
    const auto steps = static_cast<std::uint64_t>(M_to - M_from + 1);
    m_units += steps;
    m_sinceLook += steps;
    return true;
  }

  // The candidates of M_lo .. M_hi whose product P = M x R lies in
  // [pLo, pHi], in loop order. All candidates of one product have the same
  // output D x P, so only the first of them in M order can be taken, and none
  // when D x P does not beat the best error as it stands now (it only falls).
  // That leaves at most one candidate per product, scored in M order as the
  // loop scores them.
  bool ByDivisors(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M_lo, std::int32_t M_hi,
                  double Q, double D, std::uint32_t pLo, std::uint32_t pHi) {
    ++m_stats->blocksByDivisors;
    m_candidates.clear();
    // No M of the block has a larger R: round(Q / M) <= floor(Q / M_lo) + 1.
    const auto rMax = static_cast<std::uint32_t>(std::floor(Q / M_lo)) + 1;
    for (std::uint32_t P = pLo; P <= pHi; ++P) {
      ++m_units;
      ++m_sinceLook;
      if (m_sinceLook >= m_lookAt && !Look()) return false;
      if (!(std::fabs(D * static_cast<double>(P) - m_F) < m_bestError)) continue;
      const std::uint64_t work = m_divisorFinder.Find(P, static_cast<std::uint32_t>(M_lo),
                                                      static_cast<std::uint32_t>(M_hi), rMax, m_divisors);
      m_units += work;
      m_sinceLook += work;
      for (const std::uint32_t divisor : m_divisors) {
        const auto M = static_cast<std::int32_t>(divisor);
        const auto R = static_cast<std::int32_t>(RoundHalfEvenNonNegative(Q / M));
        // The loop's R for this M must give this product; an excluded R is
        // scored as R = 1, a product below the window; a multiple of 48 is
        // never taken.
        if (std::int64_t{M} * R != std::int64_t{P}) continue;
        if (IsExcluded(R) || R % 48 == 0) continue;
        m_candidates.push_back(Candidate{M, R});
        break;
      }
    }
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.M < b.M; });
    for (const Candidate& c : m_candidates) {
      const double Y = D * (static_cast<double>(c.M) * static_cast<double>(c.R));
      const double e = std::fabs(Y - m_F);
      if (e < m_bestError) {
        Take(N1, K, H2, c.M, c.R, Y, e);
        if (Y == m_F) return Exact();
      }
    }
    return true;
  }

  void SetBest(double e) {
    m_bestError = e;
    m_scaledBest = detail::ScaledBestError(e);
    m_grid.SetBest(e);
  }

  void Take(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M, std::int32_t R, double Y,
            double e) {
    SetBest(e);
    m_outcome.taken = true;
    m_outcome.bestOutput = Y;
    m_outcome.settings = SearchSettings{R, H2, 2 * M, N1, 2 * K};
  }

  bool Exact() {
    m_outcome.end = SearchEnd::Exact;
    return false;
  }

  // Asks the observer; false when it cancels.
  bool Look() {
    NoteStretch();
    ++m_stats->looks;
    m_stats->workUnits = m_units;
    m_stats->blocks = m_blocks;
    if (m_observer != nullptr && !m_observer->Continue(m_probeFraction.value_or(m_progress.Fraction()))) {
      m_outcome.end = SearchEnd::Cancelled;
      return false;
    }
    return true;
  }

  void NoteStretch() {
    m_stats->maxUnitsBetweenLooks = std::max(m_stats->maxUnitsBetweenLooks, m_sinceLook);
    m_sinceLook = 0;
    m_lookAt = kSearchLookInterval;
  }

  void Finish() {
    NoteStretch();
    m_stats->workUnits = m_units;
    m_stats->blocks = m_blocks;
    m_outcome.bestError = m_bestError;
  }

  const double m_F;
  SearchObserver* const m_observer;
  SearchStats m_ownStats;
  SearchStats* const m_stats;
  SearchOutcome m_outcome;
  double m_bestError = kInitialBestError;
  double m_scaledBest = detail::ScaledBestError(kInitialBestError);
  detail::GridBound m_grid;
  const detail::ExactFrequency m_exact;
  int m_gridFirstSteps = 0;
  Progress m_progress;
  std::optional<double> m_probeFraction;  // what the observer sees while Probe runs
  std::uint64_t m_blocks = 0;
  std::uint64_t m_units = 0;
  std::uint64_t m_sinceLook = 0;
  // 0 until the first look, so that the first K step asks the observer.
  std::uint64_t m_lookAt = 0;
  detail::DivisorFinder m_divisorFinder;
  std::vector<std::uint32_t> m_divisors;
  std::vector<Candidate> m_candidates;
  bool m_deferring = false;  // while the probe runs
  bool m_nearest = false;    // the probe's first pass of a T: the nearest block of each run
  bool m_leftOut = false;    // that pass left blocks out
  std::vector<Deferred> m_deferred;
  detail::KeptBlocks m_kept;  // the blocks of a stretch the residues keep
};

}  // namespace

SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer) {
  return SearchOutputFrequency(F, observer, nullptr);
}

SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer, SearchStats* stats) {
  return Search(F, observer, stats).Run();
}

}  // namespace core::planner
