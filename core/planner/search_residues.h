#pragma once

#include <cstdint>
#include <vector>

namespace core::planner::detail {

// The exact form of the block bounds (search_bound.h, (3)): the blocks of a
// stretch of K steps that the bounds may keep, found from the residues of
// f N1 K modulo H2 2^s without bounding every block.

// F = f x 2^-s exactly, for 256 <= F < 2^30 (s = 23 .. 44, f < 2^53).
struct ExactFrequency {
  std::uint64_t f = 0;
  int s = 0;
  bool valid = false;  // false outside that range: every block is bounded one by one
};
ExactFrequency Decompose(double F);

// The largest |F - y| (Hz) of a block's real output y = H2 P / (K N1) at
// which a candidate of the block can still be taken, for the best error as
// it stands; `binadeTerm` bounds 2^(e_d - 53) P over the blocks (search_bound.h,
// (3)), by default through 2^-53 y.
double ResidueThreshold(double F, double bestError);
double ResidueThreshold(double F, double bestError, double binadeTerm);

// The residues of one N1, for each H2: A = f N1 mod B, B = H2 2^s, and the
// steps Q <= kMaxResidueStep whose residue Q A mod B lies nearer 0 than that
// of every smaller step. The K steps of one class K_top - c - Q t drift by
// that residue a step; each stretch takes the step with the least work, Q
// classes against the drift's turns around B.
class ResidueSteps {
 public:
  ResidueSteps(double F, const ExactFrequency& exact, std::int32_t N1);

  // Marks, in `marks[K_top - K]` (zero on entry, K_top - K_bot + 1 long),
  // bit H2 - 4 of each block of K_bot .. K_top that can hold a candidate to
  // take for the best error as it stands: those whose F K N1 / H2 lies
  // within T K N1 / H2 of an integer, T the threshold of the best and of the
  // binade of d over each part of the stretch. `units` counts the work (a
  // class, a turn, a block tested). False, with the marks incomplete, when
  // the threshold is too wide for this or the work would exceed `budget`:
  // the caller bounds those steps one by one.
  bool Find(std::int32_t K_top, std::int32_t K_bot, double bestError, std::uint64_t budget,
            std::uint8_t* marks, std::uint64_t& units) const;

  // The same for one H2 and a threshold T (Hz) of its own.
  bool Mark(int H2, std::int32_t K_top, std::int32_t K_bot, double T, std::uint64_t budget,
            std::uint8_t* marks, std::uint64_t& units) const;

 private:
  struct Step {
    std::int64_t Q = 1;
    std::int64_t E = 0;  // Q A mod B, between -B/2 and B/2
  };
  struct Rotation {
    std::uint64_t B = 0;
    std::uint64_t A = 0;
    std::vector<Step> steps;  // Q rising, |E| falling
  };
  double m_F;
  std::int32_t m_N1;
  int m_s;
  Rotation m_rotations[12];  // by H2, 4 .. 11
};

inline constexpr std::int64_t kMaxResidueStep = 256;

}  // namespace core::planner::detail
