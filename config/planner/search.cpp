#include "config/planner/search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/planner/excluded_references.h"
#include "config/planner/search_bound.h"
#include "config/planner/search_divisors.h"

// The search visits the same (N1, K, H2) blocks in the same order as the
// literal loops and decides every candidate it scores with the same double
// arithmetic in the same order of operations (the library is built with
// -ffp-contract=off). It only leaves out candidates that provably cannot be
// taken:
//
// - A block whose lower error bound (search_bound.h) is not below the best
//   error so far is passed over.
// - Once the best error is small, the only products P = M x R that can still
//   beat it are the few integers next to Q; the candidates with such a product
//   are the divisors M of P for which the loop's own rounding of Q / M gives
//   R = P / M. Those are scored, in increasing M, exactly as the loop scores
//   them; the others cannot be taken, so the loop's choices are unchanged.

namespace config::planner {
namespace {

using detail::RoundHalfEvenNonNegative;

constexpr std::int32_t kDividerCap = 524288;
constexpr double kInitialBestError = 999999999.0;

// A block is settled through divisors only while its window (search_bound.h)
// is narrower than this on each side of Q, in units of P...
constexpr double kMaxWindow = 64.0;
// ...and while factoring the integers in it (counted at this many M steps
// each) is cheaper than scoring every M.
constexpr std::int64_t kDivisorModeCost = 256;
// The literal M loop checks the look budget after this many steps.
constexpr std::int32_t kLiteralChunk = 4096;

inline bool IsExcluded(std::int32_t R) { return R % 25 == 0 && IsExcludedReference(R); }

class Search {
 public:
  Search(double F, SearchObserver* observer, SearchStats* stats)
      : m_F(F), m_observer(observer), m_stats(stats ? stats : &m_ownStats) {
    *m_stats = SearchStats{};
  }

  SearchOutcome Run() {
    if (std::isfinite(m_F) && m_F > 0.0) Loops();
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

  void Loops() {
    for (std::int32_t N1 = 11; N1 >= 4; --N1) {
      double kLo = std::floor((2.1e9 / m_F) / N1 + 0.999);
      if (kLo < 1) kLo = 1;
      double kHi = std::floor((3.25e9 / m_F) / N1);
      if (kHi > kDividerCap) kHi = kDividerCap;
      if (kHi < kLo) continue;
      const auto K_hi = static_cast<std::int32_t>(kHi);
      const auto K_lo = static_cast<std::int32_t>(kLo);
      m_progress = Progress{N1, K_hi, K_lo, K_hi};
      const double FN1 = m_F * N1;
      for (std::int32_t K = K_hi; K >= K_lo; --K) {
        m_progress.K = K;
        if (m_sinceLook >= m_lookAt && !Look()) return;
        const double Hv = FN1 * K;
        const double KN1 = static_cast<double>(K * N1);
        m_units += 8;
        m_sinceLook += 8;
        m_blocks += 8;
        // Bound all eight blocks of this K step with the best error as it is
        // now; a block taken from changes the best, so each survivor is
        // bounded again when its turn comes (the best only ever falls).
        bool may[12];
        bool any = false;
        const double scaledBest = m_scaledBest;
        for (std::int32_t H2 = 11; H2 >= 4; --H2) {
          may[H2] = detail::BlockMayImprove(Hv, KN1, H2, scaledBest);
          any |= may[H2];
        }
        if (!any) continue;
        for (std::int32_t H2 = 11; H2 >= 4; --H2) {
          if (!may[H2]) continue;
          const double window = detail::BoundWindow(m_scaledBest, KN1, H2);
          if (!(detail::BoundDistance(Hv, H2) < window)) continue;
          if (!Block(N1, K, H2, Hv, KN1, window)) return;
        }
      }
    }
  }

  // Scores the candidates of one block that might be taken. False when the
  // search ends (exact hit or cancel).
  bool Block(std::int32_t N1, std::int32_t K, std::int32_t H2, double Hv, double KN1,
             double window) {
    double mLo = std::floor((Hv / 200000) / H2 + 0.999);
    if (mLo < 1) mLo = 1;
    double mHi = std::floor((Hv / 20000) / H2);
    if (mHi > kDividerCap) mHi = kDividerCap;
    if (mHi < mLo) return true;
    const auto M_lo = static_cast<std::int32_t>(mLo);
    const auto M_hi = static_cast<std::int32_t>(mHi);
    const double Q = Hv / H2;
    const double D = H2 / KN1;

    // Products P within `window` of Q; excluded candidates (P = M <= M_hi)
    // must lie below them for the divisor route to cover every candidate.
    if (window < kMaxWindow) {
      const double pLo = std::ceil(Q - window);
      const double pHi = std::floor(Q + window);
      const auto products = static_cast<std::int64_t>(pHi - pLo) + 1;
      if (pLo > M_hi && products * kDivisorModeCost < std::int64_t{M_hi} - M_lo + 1) {
        return ByDivisors(N1, K, H2, M_lo, M_hi, Q, D, static_cast<std::uint32_t>(pLo),
                          static_cast<std::uint32_t>(pHi));
      }
    }
    return Literal(N1, K, H2, M_lo, M_hi, Q, D);
  }

  // The M loop as written.
  bool Literal(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M_lo,
               std::int32_t M_hi, double Q, double D) {
    ++m_stats->blocksScored;
    for (std::int32_t chunk = M_lo; chunk <= M_hi; chunk += kLiteralChunk) {
      if (m_sinceLook >= m_lookAt && !Look()) return false;
      const std::int32_t end = std::min(M_hi, chunk + (kLiteralChunk - 1));
      for (std::int32_t M = chunk; M <= end; ++M) {
        auto R = static_cast<std::int32_t>(RoundHalfEvenNonNegative(Q / M));
        if (IsExcluded(R)) R = 1;
        const double Y = D * (static_cast<double>(M) * static_cast<double>(R));
        const double e = std::fabs(Y - m_F);
        if (e < m_bestError && R % 48 != 0) {
          Take(N1, K, H2, M, R, Y, e);
          if (Y == m_F) return Exact();
        }
      }
      const auto steps = static_cast<std::uint64_t>(end - chunk + 1);
      m_units += steps;
      m_sinceLook += steps;
    }
    return true;
  }

  // The candidates whose product M x R lies in [pLo, pHi], in loop order.
  bool ByDivisors(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M_lo,
                  std::int32_t M_hi, double Q, double D, std::uint32_t pLo, std::uint32_t pHi) {
    ++m_stats->blocksByDivisors;
    m_candidates.clear();
    for (std::uint32_t P = pLo; P <= pHi; ++P) {
      if (m_sinceLook >= m_lookAt && !Look()) return false;
      const std::uint64_t work = detail::DivisorsInRange(
          P, static_cast<std::uint32_t>(M_lo), static_cast<std::uint32_t>(M_hi), m_divisors);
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
      }
    }
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.M < b.M; });
    for (const Candidate& c : m_candidates) {
      ++m_units;
      ++m_sinceLook;
      if (m_sinceLook >= m_lookAt && !Look()) return false;
      const double Y = D * (static_cast<double>(c.M) * static_cast<double>(c.R));
      const double e = std::fabs(Y - m_F);
      if (e < m_bestError) {
        Take(N1, K, H2, c.M, c.R, Y, e);
        if (Y == m_F) return Exact();
      }
    }
    return true;
  }

  void Take(std::int32_t N1, std::int32_t K, std::int32_t H2, std::int32_t M, std::int32_t R,
            double Y, double e) {
    m_bestError = e;
    m_scaledBest = detail::ScaledBestError(e);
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
    if (m_observer != nullptr && !m_observer->Continue(m_progress.Fraction())) {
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
  Progress m_progress;
  std::uint64_t m_blocks = 0;
  std::uint64_t m_units = 0;
  std::uint64_t m_sinceLook = 0;
  // 0 until the first look, so that the first K step asks the observer.
  std::uint64_t m_lookAt = 0;
  std::vector<std::uint32_t> m_divisors;
  std::vector<Candidate> m_candidates;
};

}  // namespace

SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer) {
  return SearchOutputFrequency(F, observer, nullptr);
}

SearchOutcome SearchOutputFrequency(double F, SearchObserver* observer, SearchStats* stats) {
  return Search(F, observer, stats).Run();
}

}  // namespace config::planner
