#pragma once

// The lower bound on the error of a whole (N1, K, H2) block that lets the
// search pass blocks over without scoring their candidates.
//
// Every candidate's output is Y = D x P with P = M x R an integer (an
// excluded R scores R = 1, still an integer P = M), so in real numbers its
// error is at least d x (distance from q to the nearest integer), with
// d = H2 / (K N1) and q = F N1 K / H2 = F / d. The floating-point values
// differ from the real ones, so the bound is widened; why by enough:
//
// With u = 2^-53: D = fl(d) and Y = fl(D x P), so |Y - d P| <= (2u + u^2) d P,
// and e = fl(|Y - F|) >= (1 - u) |Y - F|. A candidate is taken only when
// e < best, hence only when
//     |P - q| < best / ((1 - u) d) + 2.0001 u P.                          (1)
// The search measures the distance with q' = Hv x fl(1/H2) or with the loop's
// own Q = Hv / H2; both lie within 4.001 u q of q (Hv = (F x N1) x K is rounded
// twice, the division or product once more). Here q < 2^30 (Hv <= 3.25e9 and
// H2 >= 4), and the search uses windows below 64 units of P, so P < 2^30 too
// and the u-terms of (1) plus the error of q' stay below 6.1 u 2^30 < 7.2e-7
// units of P. kBoundSlack adds 2^-16 (1.5e-5) units, twenty times that, which
// also absorbs the roundings of the window's own arithmetic (Q +- window).
// The relative roundings of best x K N1 x fl(1/H2) (four, each at most u)
// and the factor 1 / (1 - u) are covered by scaling the best error up by
// 2^-38 relative. An equal error never replaces the best, so a distance not
// below the window proves that no candidate of the block can be taken; the
// exact hit (Y == F, e = 0 < best) is never excluded.

#include <bit>
#include <cmath>
#include <cstdint>

namespace core::planner::detail {

inline constexpr double kBoundSlack = 1.0 / 65536.0;                   // units of P
inline constexpr double kBestErrorScale = 1.0 + 1.0 / 274877906944.0;  // 1 + 2^-38

// fl(1/H2) for H2 = 4 .. 11.
inline constexpr double kInverseH2[12] = {0,       0,       0,       0,       1.0 / 4,  1.0 / 5,
                                          1.0 / 6, 1.0 / 7, 1.0 / 8, 1.0 / 9, 1.0 / 10, 1.0 / 11};

// Nearest integer, halves to even, for 0 <= x < 2^52: the addition rounds to
// an integer in the (default) round-to-nearest-even mode.
inline double RoundHalfEvenNonNegative(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  return (x + kTwo52) - kTwo52;
}

// The best error as the bound uses it.
inline double ScaledBestError(double bestError) {
  return bestError * kBestErrorScale;
}

// Half-width, in units of P, of the window around Q (or q') outside which no
// product of the block (N1, K, H2) can give an error below the best, with
// KN1 = K x N1.
inline double BoundWindow(double scaledBestError, double KN1, int H2) {
  return scaledBestError * KN1 * kInverseH2[H2] + kBoundSlack;
}

// The distance from q' = Hv x fl(1/H2) to the nearest integer.
inline double BoundDistance(double Hv, int H2) {
  const double q = Hv * kInverseH2[H2];
  return std::fabs(q - RoundHalfEvenNonNegative(q));
}

// False when no candidate of the block can be taken.
inline bool BlockMayImprove(double Hv, double KN1, int H2, double scaledBestError) {
  return BoundDistance(Hv, H2) < BoundWindow(scaledBestError, KN1, H2);
}

// True when BlockMayImprove holds for at least one of H2 = 11 .. 4: the same
// operations on all eight blocks of a K step at once.
inline bool AnyBlockMayImprove(double Hv, double KN1, double scaledBestError) {
  const double scaledKN1 = scaledBestError * KN1;
#if defined(__GNUC__)
  // Two lanes a vector (SSE2, NEON); each lane rounds as the scalar code does.
  using Lanes = double __attribute__((vector_size(16)));
  using LaneMask = long long __attribute__((vector_size(16)));
  constexpr Lanes kInverse[4] = {
      {1.0 / 11, 1.0 / 10}, {1.0 / 9, 1.0 / 8}, {1.0 / 7, 1.0 / 6}, {1.0 / 5, 1.0 / 4}};
  constexpr double kTwo52 = 4503599627370496.0;
  const Lanes hv = {Hv, Hv};
  const Lanes sk = {scaledKN1, scaledKN1};
  const Lanes two52 = {kTwo52, kTwo52};
  const Lanes slack = {kBoundSlack, kBoundSlack};
  constexpr LaneMask kAbs = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
  LaneMask any = {0, 0};
  for (const Lanes& inverse : kInverse) {
    const Lanes q = hv * inverse;
    const Lanes r = (q + two52) - two52;
    const Lanes distance = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(q - r) & kAbs);
    const Lanes window = sk * inverse + slack;
    any |= distance < window;
  }
  return (any[0] | any[1]) != 0;
#else
  for (int H2 = 11; H2 >= 4; --H2) {
    const double q = Hv * kInverseH2[H2];
    const double distance = std::fabs(q - RoundHalfEvenNonNegative(q));
    if (distance < scaledKN1 * kInverseH2[H2] + kBoundSlack) return true;
  }
  return false;
#endif
}

// The grid bound: a second, tighter test for the blocks the window keeps.
//
// Near a whole number or a third, most blocks hold a product P whose real
// output d P lies exactly on that number, so its real error ties the best
// error and no window of real numbers can tell the two apart: whether the
// block can be taken depends on how fl(H2 / (K N1)) rounds. The grid bound
// uses what the window leaves out: the errors themselves lie on a grid.
// For one block the search computes that rounding itself (the output of the
// block's only product, search.cpp); the grid bound serves where no single
// block is at hand: the eight blocks of a K step at once, and the residues
// of a whole stretch (3).
//
// It applies while best < F / 4 and the window is at most 1/2 unit of P
// wide on each side, so that the only product the block can take from is
// r = round(q'). Write m = K N1, y = d r = H2 r / m (real), X = D r (real),
// Y = fl(X). Then, for a candidate of the block with e < best:
//  - |Y - F| <= e (1 + u) < F / 2, so Y lies within a factor 2 of F, and
//    e = |Y - F| exactly (Sterbenz); the same holds for the candidate that
//    set the best, so best = |Y' - F| with F - best <= Y' <= F + best.
//  - Every double in [F - best, F + best] is a multiple of gLo, the ulp of
//    the binade of F - best; so are e and best, hence e <= best - gLo.
//  - |Y - X| <= ulp(Y) / 2 <= gHi / 2, gHi the ulp of the binade of F + best.
//  - |X - y| = |D - d| r <= 2^(e_d - 53) r, e_d the binade of d: D is d
//    rounded once, to at most half its binade's spacing.
// So |F - y| <= best - gLo + gHi / 2 + 2^(e_d - 53) r, or in units of 1/m:
//     |N| <= m (best - gLo + gHi / 2) + m 2^(e_d - 53) r,   N = F m - H2 r.  (2)
// The block is passed over when (2) fails. Computed so that nothing rounds
// the wrong way:
//  - N is exact: F = Fh + Fl with Fh the top 30 bits of F, so Fh m
//    (30 + 23 bits, m < 5.8e6 < 2^23) and Fl m are exact; Fh m - H2 r is a
//    multiple of 2^(e_F - 29) (e_F <= 29) of size below 6 + 2^(e_F - 6), as
//    |N| <= H2 |q - r| < 6, so exact; adding Fl m gives a multiple of
//    2^(e_F - 52) below 6 in size, exact.
//  - F - best is computed exactly: it is Y' when Y' < F, and otherwise
//    2F - Y', a multiple of ulp(F) (Y' > F lies on that grid or a coarser
//    one) between 3F / 4 and F. So gLo is the ulp of fl(F - best)'s binade
//    as it stands. F + best may round, but never below a power of two
//    that the real sum reaches (the power is a double, and rounding is
//    monotone): gHi, the ulp of fl(F + best)'s binade, is at least the real
//    sum's, and a larger gHi only widens (2).
//  - e_d is read from fl(H2 x fl(1/m)), within 2.0001 u of d. A d that is
//    not a power of two lies at least 1 / max(m, 22) > 1.7e-7 relative away
//    from every power of two 2^k (|H2 2^-k - m| >= 1 for k <= 0, and
//    |H2 - m 2^k| >= 1 with m 2^k <= 22 for k > 0), so the binade is read
//    right; a d that is a power of two has D = d, and (2) holds for any e_d.
//  - The right side is a sum of positive terms, each rounded a few times
//    (at most 5u in all); both its terms are scaled up by 2^-40 relative.
// A window or best outside the bound's scope leaves the block to the window.
//
// (3) The exact form, for whole stretches of K steps (search_residues.h).
// Both bounds come down to a bound T on |F - y|, y = d P = H2 P / (K N1) the
// real output of a product: a candidate can be taken only when
//  - |F - y| < (best + 2.0001 u F)(1 + 4u), (1) with d P <= F + |F - y|; and,
//    while 0 < best < F / 4,
//  - |F - y| <= best - gLo + gHi / 2 + 2^-53 y, (2) for any product of the
//    block (2^(e_d - 53) P <= 2^-53 d P), with y below F plus the first bound.
// ResidueThreshold takes the smaller, each rounded up: F 2^-51 for the
// 2.0001 u F (1 + 4u), a factor 1 + 2^-40 for the roundings of the sums.
// Over a part of a stretch within one binade of d, 2^(e_d - 53) P is bounded
// instead by that binade (read from the largest d rounded, never below the
// real binade) times 2^-53 times the block's largest P, (F + window) K N1 /
// H2 with y <= F + window: a bound c K linear in K, c fixed over the part,
// so that the threshold of the block of K is
// min(first, (best - gLo + gHi / 2 + c K) (1 + 2^-40)) (PartThreshold), the
// factor covering the roundings of c, of the sum and of c K. Beside a whole
// number or a third only this tells the tied blocks (whose real output is
// the number itself) whose rounding cannot pass the best's from the few,
// with d just above a power of two, whose can.
// With F = f 2^-s exactly and m = K N1, |F - y| <= T reads
// |f m - H2 2^s P| <= 2^s m T: the residue of f N1 K modulo B = H2 2^s, taken
// between -B/2 and B/2, is at most 2^s N1 T K in size, integers the residues
// compute exactly. Beside a whole number the tied blocks' residues lie a
// fixed fraction above that line, so (3) passes them over where the window's
// slack, far wider than one unit in the last place of F, cannot. A step Q
// moves the residue by a fixed E = Q A mod B, so along each class of K
// modulo Q the residue is linear in the step, and below w K, w = 2^s N1 T_top
// for the part's largest threshold, so is the bound: the steps where the
// inequality can hold are bounded in doubles widened far beyond their
// roundings, and each is then tested, |residue| (below 2^48, exact as a
// double) against 2^s N1 (1 + 2^-40) T(K) K rounded, the factor covering the
// three roundings of that product. An unkept block holds no candidate that
// can be taken; the kept ones are bounded and scored one by one
// (search.cpp).

inline constexpr double kGridScale = 1.0 + 1.0 / 1099511627776.0;  // 1 + 2^-40
inline constexpr double kTwoMinus53 = 1.0 / 9007199254740992.0;    // 2^-53

// 2^floor(log2 x) for a positive normal x.
inline double BinadeOf(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0x7FF0000000000000ULL);
}

// The unit in the last place of the binade of a positive normal x.
inline double UlpOfBinade(double x) {
  return BinadeOf(x) * (2.0 * kTwoMinus53);
}

// gHi of (2): the ulp of the binade of F + best, read from the rounded sum.
inline double UlpAbove(double F, double best) {
  return UlpOfBinade(F + best);
}

// What the grid bound needs of F and the best error.
class GridBound {
 public:
  explicit GridBound(double F) : m_F(F) {
    m_Fh = std::bit_cast<double>(std::bit_cast<std::uint64_t>(F) & ~((std::uint64_t{1} << 23) - 1));
    m_Fl = F - m_Fh;
  }

  // After each new best error.
  void SetBest(double best) {
    m_active = best > 0.0 && best < m_F / 4;
    if (!m_active) return;
    const double gLo = UlpOfBinade(m_F - best);
    const double gHi = UlpAbove(m_F, best);
    m_B = (best - gLo) + gHi / 2;
  }

  // False when the best error is outside the bound's scope.
  bool Active() const { return m_active; }

  // The terms of (2) shared by the eight blocks of one (N1, K) step.
  struct Step {
    double FhM, FlM, inverseM, mB, mUlp;
  };
  Step StepTerms(double KN1) const {
    return Step{m_Fh * KN1, m_Fl * KN1, 1.0 / KN1, (KN1 * m_B) * kGridScale,
                (KN1 * kTwoMinus53) * kGridScale};
  }

 private:
  double m_F;
  double m_Fh = 0.0;
  double m_Fl = 0.0;
  double m_B = 0.0;
  bool m_active = false;
};

// True when the grid bound's scope holds for the block: the window is at
// most half a unit of P wide.
inline bool GridBoundApplies(const GridBound& grid, double scaledBestError, double KN1, int H2) {
  return grid.Active() && BoundWindow(scaledBestError, KN1, H2) <= 0.5;
}

// (2) for one block, with r = round(Hv x fl(1/H2)); false when no candidate
// of the block can be taken (only where GridBoundApplies).
inline bool GridBlockMayImprove(double Hv, int H2, const GridBound::Step& step) {
  const double h2 = H2;
  const double r = RoundHalfEvenNonNegative(Hv * kInverseH2[H2]);
  const double N = (step.FhM - h2 * r) + step.FlM;
  const double threshold = step.mB + (step.mUlp * BinadeOf(h2 * step.inverseM)) * r;
  return std::fabs(N) <= threshold;
}

// True when GridBlockMayImprove holds for at least one of H2 = 11 .. 4 (only
// where GridBoundApplies for H2 = 4, the widest window of the step).
inline bool AnyGridBlockMayImprove(double Hv, const GridBound::Step& step) {
#if defined(__GNUC__)
  using Lanes = double __attribute__((vector_size(16)));
  using LaneMask = long long __attribute__((vector_size(16)));
  constexpr Lanes kInverse[4] = {
      {1.0 / 11, 1.0 / 10}, {1.0 / 9, 1.0 / 8}, {1.0 / 7, 1.0 / 6}, {1.0 / 5, 1.0 / 4}};
  constexpr Lanes kH2[4] = {{11, 10}, {9, 8}, {7, 6}, {5, 4}};
  constexpr double kTwo52 = 4503599627370496.0;
  constexpr LaneMask kAbs = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
  constexpr LaneMask kExponent = {0x7FF0000000000000LL, 0x7FF0000000000000LL};
  const Lanes hv = {Hv, Hv};
  const Lanes two52 = {kTwo52, kTwo52};
  const Lanes fhm = {step.FhM, step.FhM};
  const Lanes flm = {step.FlM, step.FlM};
  const Lanes inverseM = {step.inverseM, step.inverseM};
  const Lanes mB = {step.mB, step.mB};
  const Lanes mUlp = {step.mUlp, step.mUlp};
  LaneMask any = {0, 0};
  for (int i = 0; i < 4; ++i) {
    const Lanes r = (hv * kInverse[i] + two52) - two52;
    const Lanes N = (fhm - kH2[i] * r) + flm;
    const Lanes absN = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(N) & kAbs);
    const Lanes binade = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(kH2[i] * inverseM) & kExponent);
    const Lanes threshold = mB + (mUlp * binade) * r;
    any |= absN <= threshold;
  }
  return (any[0] | any[1]) != 0;
#else
  for (int H2 = 11; H2 >= 4; --H2) {
    if (GridBlockMayImprove(Hv, H2, step)) return true;
  }
  return false;
#endif
}

}  // namespace core::planner::detail
