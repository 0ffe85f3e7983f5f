#pragma once

#include <bit>
#include <cstddef>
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
// it stands, with 2^(e_d - 53) P bounded through 2^-53 y (search_bound.h,
// (3)).
double ResidueThreshold(double F, double bestError);

// The same over a part of a stretch within one binade of d, for each K of
// it: the smaller of a fixed threshold and the grid's, whose bound on
// 2^(e_d - 53) P is that binade times 2^-53 times the largest P of the
// block, so rises with K: min(fixed, (base + perK K) (1 + 2^-40)).
struct PartThreshold {
  double fixed;
  double base;  // best - gLo + gHi / 2 (fixed, with perK 0, where the grid's does not apply)
  double perK;
  double At(std::int32_t K) const;
};

// The blocks of a stretch K_top .. K_top - length + 1 that the residues
// keep: bit H2 - 4 of each K step's entry, and a bit per K step that has
// any, so that the blocks kept are visited in loop order in time of the
// stretch's length / 64 and the blocks themselves.
class KeptBlocks {
 public:
  // None kept.
  void Reset(std::int32_t K_top, std::int32_t length) {
    m_top = K_top;
    m_count = 0;
    m_leftOut = false;
    m_steps.assign((static_cast<std::size_t>(length) + 63) / 64, 0);
    m_blocks.resize(static_cast<std::size_t>(length));
  }

  // Each block at most once.
  void Keep(std::int32_t K, int H2) {
    const auto i = static_cast<std::size_t>(m_top - K);
    const auto bit = static_cast<std::uint8_t>(1u << (H2 - 4));
    std::uint64_t& steps = m_steps[i / 64];
    const std::uint64_t stepBit = std::uint64_t{1} << (i % 64);
    // An entry is read only where its step's bit is set.
    m_blocks[i] = (steps & stepBit) != 0 ? static_cast<std::uint8_t>(m_blocks[i] | bit) : bit;
    steps |= stepBit;
    ++m_count;
  }

  std::size_t Count() const { return m_count; }

  // Notes that blocks that may hold a candidate were left out (RunBlocks::
  // Nearest).
  void LeaveOut() { m_leftOut = true; }
  bool LeftOut() const { return m_leftOut; }

  // visit(K, H2) for each block kept, K down and H2 down within a K step,
  // until one returns false; false then.
  template <typename Visit>
  bool ForEach(Visit visit) const {
    for (std::size_t word = 0; word < m_steps.size(); ++word) {
      for (std::uint64_t bits = m_steps[word]; bits != 0; bits &= bits - 1) {
        const std::size_t i = 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
        const auto K = static_cast<std::int32_t>(m_top - static_cast<std::int32_t>(i));
        for (int H2 = 11; H2 >= 4; --H2) {
          if ((m_blocks[i] >> (H2 - 4) & 1) != 0 && !visit(K, H2)) return false;
        }
      }
    }
    return true;
  }

 private:
  std::int32_t m_top = 0;
  std::size_t m_count = 0;
  bool m_leftOut = false;
  std::vector<std::uint64_t> m_steps;  // bit (K_top - K) % 64 of word (K_top - K) / 64
  std::vector<std::uint8_t> m_blocks;  // by K_top - K
};

// Which blocks of a run Find keeps (the K steps of one class whose
// residues pass near 0 in one turn): every one within the threshold, or
// only the one whose F K N1 / H2 lies nearest an integer relative to K,
// where the threshold keeps more than one. The second is enough for a
// caller that needs some candidate to take rather than every one.
enum class RunBlocks { All, Nearest };

// The residues of one N1, for each H2: A = f N1 mod B, B = H2 2^s, and the
// steps Q <= kMaxResidueStep whose residue Q A mod B lies nearer 0 than that
// of every smaller step. The K steps of one class K_top - c - Q t drift by
// that residue a step; each stretch takes the step with the least work, Q
// classes against the drift's turns around B.
class ResidueSteps {
 public:
  ResidueSteps(double F, const ExactFrequency& exact, std::int32_t N1);

  // Keeps in `kept` (reset for K_top .. K_bot on entry) each block of
  // K_bot .. K_top that can hold a candidate to take for the best error as
  // it stands: those whose F K N1 / H2 lies within T K N1 / H2 of an
  // integer, T the threshold of the best and of the binade of d at that K
  // (PartThreshold); with RunBlocks::Nearest, only some of them. `units`
  // counts the work (a class, a turn, a block tested). False, with `kept`
  // incomplete, when the threshold is too wide for this or the work would
  // exceed `budget`: the caller bounds those steps one by one.
  bool Find(std::int32_t K_top, std::int32_t K_bot, double bestError, std::uint64_t budget, KeptBlocks& kept,
            std::uint64_t& units, RunBlocks runs = RunBlocks::All) const;

  // The same for one H2 and a threshold T of its own over K_top .. K_bot,
  // into `kept` as it stands (reset for a stretch that holds them).
  bool Mark(int H2, std::int32_t K_top, std::int32_t K_bot, const PartThreshold& T, std::uint64_t budget,
            KeptBlocks& kept, std::uint64_t& units, RunBlocks runs = RunBlocks::All) const;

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
