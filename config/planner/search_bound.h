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

#include <cmath>

namespace config::planner::detail {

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

}  // namespace config::planner::detail
