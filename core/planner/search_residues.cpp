#include "core/planner/search_residues.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/planner/search_bound.h"

namespace core::planner::detail {
namespace {

constexpr double kTwoMinus51 = 4.0 * kTwoMinus53;
// |E| times the t steps of a class stays below this, so that no sum of the
// class arithmetic leaves 64 bits.
constexpr std::int64_t kMaxDrift = std::int64_t{1} << 61;

// a K mod B for a, B < 2^48 and K < 2^20, with no product above 2^58.
std::uint64_t MulMod(std::uint64_t a, std::uint32_t K, std::uint64_t B) {
  const std::uint64_t high = (a * (K >> 10)) % B;
  return ((high << 10) % B + (a * (K & 1023u)) % B) % B;
}

}  // namespace

ExactFrequency Decompose(double F) {
  ExactFrequency exact;
  if (!(F >= 256.0 && F < 1073741824.0)) return exact;
  int e = 0;
  std::frexp(F, &e);  // F = mantissa x 2^e, 1/2 <= mantissa < 1
  exact.s = 53 - e;
  exact.f = static_cast<std::uint64_t>(std::ldexp(F, exact.s));
  exact.valid = true;
  return exact;
}

namespace {

double WindowThreshold(double F, double bestError) {
  return (bestError + F * kTwoMinus51) * kGridScale;
}

// best - gLo + gHi / 2 of the grid threshold, while it applies.
std::optional<double> GridBase(double F, double bestError) {
  if (!(bestError > 0.0 && bestError < F / 4)) return std::nullopt;
  return (bestError - UlpOfBinade(F - bestError)) + UlpAbove(F, bestError) / 2;
}

}  // namespace

double ResidueThreshold(double F, double bestError) {
  const double window = WindowThreshold(F, bestError);
  const std::optional<double> base = GridBase(F, bestError);
  return base ? std::min(window, (*base + kTwoMinus53 * (F + window)) * kGridScale) : window;
}

double PartThreshold::At(std::int32_t K) const {
  return std::min(fixed, (base + perK * static_cast<double>(K)) * kGridScale);
}

ResidueSteps::ResidueSteps(double F, const ExactFrequency& exact, std::int32_t N1)
    : m_F(F), m_N1(N1), m_s(exact.s) {
  for (int H2 = 4; H2 <= 11; ++H2) {
    Rotation& rotation = m_rotations[H2];
    rotation.B = static_cast<std::uint64_t>(H2) << exact.s;
    rotation.A = (exact.f * static_cast<std::uint64_t>(N1)) % rotation.B;
    std::uint64_t x = 0;
    std::uint64_t nearest = rotation.B;
    for (std::int64_t q = 1; q <= kMaxResidueStep && nearest > 0; ++q) {
      x += rotation.A;
      if (x >= rotation.B) x -= rotation.B;
      const std::uint64_t distance = std::min(x, rotation.B - x);
      if (distance < nearest) {
        nearest = distance;
        const auto E = x <= rotation.B / 2
                           ? static_cast<std::int64_t>(x)
                           : static_cast<std::int64_t>(x) - static_cast<std::int64_t>(rotation.B);
        rotation.steps.push_back(Step{q, E});
      }
    }
  }
}

bool ResidueSteps::Find(std::int32_t K_top, std::int32_t K_bot, double bestError, std::uint64_t budget,
                        KeptBlocks& kept, std::uint64_t& units, RunBlocks runs) const {
  kept.Reset(K_top, K_top - K_bot + 1);
  const double window = WindowThreshold(m_F, bestError);
  const double general = ResidueThreshold(m_F, bestError);
  const std::optional<double> gridBase = GridBase(m_F, bestError);
  // Widest window first: H2 = 4 has the smallest B.
  for (int H2 = 4; H2 <= 11; ++H2) {
    // d = H2 / (K N1) falls as K rises; the stretch splits where d enters
    // the next binade up, so that each part has a bound on 2^(e_d - 53) P
    // of its own: the binade of its largest d (read from the rounded d,
    // never below the real one) times 2^-53 times its largest P,
    // (F + window) K N1 / H2, which rises with K through the part.
    for (std::int32_t hi = K_top; hi >= K_bot;) {
      const double smallest = BinadeOf(H2 / static_cast<double>(hi * m_N1));
      const double split = std::floor(H2 / (static_cast<double>(m_N1) * 2.0 * smallest));
      const std::int32_t lo = split >= K_bot && split < hi ? static_cast<std::int32_t>(split) + 1 : K_bot;
      const double partBinade = BinadeOf(H2 / static_cast<double>(lo * m_N1));
      const double perK = (partBinade * kTwoMinus53) * ((m_F + window) * m_N1 / H2);
      const PartThreshold T =
          gridBase ? PartThreshold{general, *gridBase, perK} : PartThreshold{general, general, 0.0};
      if (!Mark(H2, hi, lo, T, budget, kept, units, runs)) return false;
      hi = lo - 1;
    }
  }
  return true;
}

bool ResidueSteps::Mark(int H2, std::int32_t K_top, std::int32_t K_bot, const PartThreshold& T,
                        std::uint64_t budget, KeptBlocks& kept, std::uint64_t& units, RunBlocks runs) const {
  const Rotation& rotation = m_rotations[H2];
  const std::uint64_t B = rotation.B;
  // The block of K may hold a candidate to take only when the residue of
  // A K, taken between -B/2 and B/2, is at most 2^s N1 T(K) K in size: at
  // most w K, w for the largest T of the part (K_top's), rounded up far
  // enough for every comparison below. As w K is below B / 4, at most one
  // lift of a residue is that small, so no block is kept twice.
  const double wPerT = std::ldexp(static_cast<double>(m_N1) * kGridScale, m_s);
  const double w = wPerT * T.At(K_top);
  if (!(w * K_top < static_cast<double>(B / 4))) return false;
  const std::int64_t span = K_top - K_bot;
  // About 2 Q units for the classes, and two for each turn of the drift.
  const Step* step = &rotation.steps.front();
  double least = 0.0;
  for (const Step& candidate : rotation.steps) {
    const double work =
        2.0 * static_cast<double>(candidate.Q) + 2.0 * std::fabs(static_cast<double>(candidate.E)) *
                                                     static_cast<double>(span) / static_cast<double>(B);
    if (&candidate == step || work < least) {
      least = work;
      step = &candidate;
    }
  }
  const std::int64_t Q = step->Q;
  // Along a class the residue moves by -E a step; a residue and its
  // negative are equally far from 0, so a class whose residue rises is
  // walked as its negative, which falls by e = |E|.
  const std::int64_t e = step->E >= 0 ? step->E : -step->E;
  if (e > 0 && e > kMaxDrift / (span / Q + 1)) return false;
  const auto b = static_cast<std::int64_t>(B);
  const auto a = static_cast<std::int64_t>(rotation.A);
  const double wQ = w * static_cast<double>(Q);

  auto x = static_cast<std::int64_t>(MulMod(rotation.A, static_cast<std::uint32_t>(K_top), B));
  for (std::int64_t c = 0; c < Q && c <= span; ++c) {
    if (units >= budget) return false;
    ++units;
    const std::int64_t last = (span - c) / Q;  // t runs over 0 .. last, K = K_top - c - Q t
    const auto K_c = static_cast<double>(K_top - c);
    const double widest = w * K_c;
    const std::int64_t x0 = step->E >= 0 || x == 0 ? x : b - x;
    // The residue at t is z = top - t e for the lift top = x0 + j B that
    // brings it near 0; j = -1, 0, 1, ... until z stays above w K.
    for (std::int64_t top = x0 - b; static_cast<double>(top - last * e) <= widest; top += b) {
      if (units >= budget) return false;
      ++units;
      // |top - t e| <= w (K_c - Q t): from below, t (e + w Q) <= top + w K_c;
      // from above, t (e - w Q) >= top - w K_c. Each bound is widened by far
      // more than the roundings of its doubles (a few units of 2^-53 of the
      // numerator's terms, over the divisor), and the exact test below
      // decides each t between them.
      const auto topD = static_cast<double>(top);
      const double error = (std::fabs(topD) + widest + 1.0) * 0x1p-45;
      const double rise = static_cast<double>(e) + wQ;
      double tHi = (topD + widest + error) / rise;
      double tLo = 0.0;
      const double slope = static_cast<double>(e) - wQ;
      if (slope > wQ * 0x1p-30) {
        tLo = (topD - widest - error) / slope;
      } else if (slope < -wQ * 0x1p-30) {
        tHi = std::min(tHi, (topD - widest - error) / slope);
      }
      // (a slope near 0 leaves that side to the exact test)
      const auto end = static_cast<double>(last);
      if (!(tHi >= 0.0) || !(tLo <= end) || tLo > tHi) continue;
      const std::int64_t from = static_cast<std::int64_t>(std::ceil(std::max(tLo, 0.0)));
      const std::int64_t to = static_cast<std::int64_t>(std::floor(std::min(tHi, end)));
      if (from > to) continue;
      // The exact test: the residue against w K for the threshold at K.
      auto keepWithin = [&](std::int64_t t) {
        const std::int64_t z = top - t * e;
        const auto K = static_cast<std::int32_t>(K_top - (c + Q * t));
        const auto size = static_cast<double>(z >= 0 ? z : -z);
        if (size <= wPerT * T.At(K) * static_cast<double>(K)) kept.Keep(K, H2);
      };
      if (runs == RunBlocks::Nearest) {
        // |z| / K, the distance of F K N1 / H2 from an integer relative to
        // K, is least at an end of the run or where z crosses 0.
        ++units;
        if (to > from) kept.LeaveOut();
        std::int64_t nearest = from;
        double nearestDistance = 0.0;
        auto consider = [&](std::int64_t t) {
          if (t < from || t > to) return;
          const std::int64_t z = top - t * e;
          const double distance =
              static_cast<double>(z >= 0 ? z : -z) / static_cast<double>(K_top - (c + Q * t));
          if (t == from || distance < nearestDistance) {
            nearest = t;
            nearestDistance = distance;
          }
        };
        consider(from);
        consider(to);
        if (e > 0 && top >= 0) {
          consider(top / e);
          consider(top / e + 1);
        }
        keepWithin(nearest);
        continue;
      }
      if (units + static_cast<std::uint64_t>(to - from + 1) > budget) return false;
      units += static_cast<std::uint64_t>(to - from + 1);
      for (std::int64_t t = from; t <= to; ++t) keepWithin(t);
    }
    x = x >= a ? x - a : x + b - a;
  }
  return true;
}

}  // namespace core::planner::detail
