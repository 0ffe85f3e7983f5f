#include "core/planner/search_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "core/planner/excluded_references.h"
#include "core/planner/search_divisors.h"
#include "core/planner/search_residues.h"

namespace core::planner {
namespace {

// --- The excluded-reference table -------------------------------------------

TEST(ExcludedReferenceTest, HoldsTheFortyThreeEntriesInOrder) {
  const std::vector<std::int32_t> expected = {
      2000000, 1500000, 1200000, 1000000, 750000, 600000, 500000, 400000, 375000,  300000, 250000,
      240000,  200000,  187500,  150000,  125000, 120000, 100000, 93750,  80000,   75000,  62500,
      60000,   50000,   48000,   46875,   40000,  37500,  32000,  31250,  30000,   25600,  25000,
      24000,   20000,   1600000, 800000,  640000, 480000, 320000, 160000, 1920000, 960000};
  EXPECT_EQ(kExcludedReferenceLastIndex, 42);
  EXPECT_EQ(std::vector<std::int32_t>(kExcludedReferenceTable.begin(), kExcludedReferenceTable.end()),
            expected);
  for (const std::int32_t R : expected) EXPECT_TRUE(IsExcludedReference(R)) << R;
}

TEST(ExcludedReferenceTest, OtherValuesAreNotExcluded) {
  for (const std::int32_t R : {0, 1, 19999, 20001, 20025, 96000, 156250, 163840, 199975, 2000025, -20000}) {
    EXPECT_FALSE(IsExcludedReference(R)) << R;
  }
}

// --- Divisors of a product M x R --------------------------------------------

constexpr std::uint32_t kAny = 0xFFFFFFFFu;

struct DivisorCase {
  const char* name;
  std::uint32_t n, lo, hi, maxCofactor;
  std::vector<std::uint32_t> expected;
};

class DivisorsTest : public testing::TestWithParam<DivisorCase> {};

TEST_P(DivisorsTest, InRange) {
  std::vector<std::uint32_t> divisors;
  detail::DivisorFinder finder;
  finder.Find(GetParam().n, GetParam().lo, GetParam().hi, GetParam().maxCofactor, divisors);
  EXPECT_EQ(divisors, GetParam().expected);
  // Again, now that any large prime factor is remembered.
  finder.Find(GetParam().n, GetParam().lo, GetParam().hi, GetParam().maxCofactor, divisors);
  EXPECT_EQ(divisors, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DivisorsTest,
    testing::Values(
        // 2e8 = 2^9 x 5^8, the product of the 100 MHz block (M 1280, R 156250).
        DivisorCase{"TwoE8", 200000000, 1000, 1300, kAny, {1000, 1250, 1280}},
        DivisorCase{"TwoE8CofactorBelow160000", 200000000, 1000, 1300, 160000, {1250, 1280}},
        DivisorCase{"One", 1, 1, 1, kAny, {1}},
        DivisorCase{"Prime", 1000000007, 1, 4294967295u, kAny, {1, 1000000007}},
        DivisorCase{"PrimeCofactorBelowItself", 1000000007, 1, 100, 1000000006, {}},
        // 2^32 - 1 = 3 x 5 x 17 x 257 x 65537.
        DivisorCase{"AllOnes", 4294967295u, 60000, 70000, kAny, {65535, 65537}},
        DivisorCase{"PowerOfTwo", 2147483648u, 1000, 5000, kAny, {1024, 2048, 4096}},
        // 65521^2, the square of the largest prime below 2^16.
        DivisorCase{"PrimeSquare", 4293001441u, 2, 4293001441u, kAny, {65521, 4293001441u}},
        // 4 x 5 x 210719 x 96: the large prime fits neither side.
        DivisorCase{"LargePrimeFitsNeither", 404580480, 1000, 40000, 200000, {}},
        DivisorCase{"EmptyRange", 720720, 5000, 4000, kAny, {}}),
    [](const testing::TestParamInfo<DivisorCase>& row) { return std::string(row.param.name); });

// A large prime factor met in one number is known in the next ones.
TEST(DivisorsTest, KnowTheLargePrimesMet) {
  detail::DivisorFinder finder;
  std::vector<std::uint32_t> divisors;
  constexpr std::uint32_t kSevenTimesPrime = 7u * 210719u;
  EXPECT_FALSE(finder.KnownFactorAbove(kSevenTimesPrime, 200001));
  // 4 x 5 x 210719 x 96, as in LargePrimeFitsNeither.
  finder.Find(404580480, 1000, 40000, 200000, divisors);
  EXPECT_TRUE(finder.KnownFactorAbove(kSevenTimesPrime, 200001));
  EXPECT_FALSE(finder.KnownFactorAbove(kSevenTimesPrime, 210719));
  EXPECT_FALSE(finder.KnownFactorAbove(7u * 210761u, 200001));
}

// Random numbers, and multiples of a few primes above 2^16 as the products of
// one search often are, through one finder that keeps its large primes.
TEST(DivisorsTest, AgreeWithTrialOfEveryNumber) {
  std::mt19937 random(20240501);
  detail::DivisorFinder finder;
  std::vector<std::uint32_t> divisors;
  constexpr std::uint32_t kLargePrimes[] = {16331009, 210719, 65537, 1000003};
  for (int round = 0; round < 60; ++round) {
    std::uint32_t n = std::uniform_int_distribution<std::uint32_t>(2, 1u << 30)(random);
    if (round % 2 == 1) {
      const std::uint32_t p = kLargePrimes[(round / 2) % 4];
      n = p * std::uniform_int_distribution<std::uint32_t>(1, (1u << 30) / p)(random);
    }
    const std::uint32_t lo = std::uniform_int_distribution<std::uint32_t>(1, 50000)(random);
    const std::uint32_t hi = lo + std::uniform_int_distribution<std::uint32_t>(0, 500000)(random);
    const std::uint32_t maxCofactor =
        round % 3 == 0 ? kAny : std::uniform_int_distribution<std::uint32_t>(1, 400000)(random);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t d = lo; d <= hi; ++d) {
      if (n % d == 0 && n / d <= maxCofactor) expected.push_back(d);
    }
    finder.Find(n, lo, hi, maxCofactor, divisors);
    EXPECT_EQ(divisors, expected) << n << " in [" << lo << ", " << hi << "]";
  }
}

// --- Rounding -----------------------------------------------------------------

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(0.5), 0.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(1.5), 2.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(2.5), 2.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(195312.5), 195312.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(195313.5), 195314.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(2.4999999999999996), 2.0);
  EXPECT_EQ(detail::RoundHalfEvenNonNegative(1073741823.5), 1073741824.0);
}

// --- The block bound never leaves out a candidate that could be taken --------

// True when the residues of N1 mark the block (N1, K, H2) for the threshold
// of `best`.
bool ResiduesKeep(const detail::ResidueSteps& residues, int K, int H2, double best) {
  detail::KeptBlocks kept;
  std::uint64_t units = 0;
  if (!residues.Find(K, K, best, 1000, kept, units)) return true;
  bool found = false;
  kept.ForEach([&](std::int32_t keptK, int keptH2) {
    found = found || (keptK == K && keptH2 == H2);
    return true;
  });
  return found;
}

// Every candidate of the block scored as the loops score it; for each, the
// bound with a best error just above the candidate's own must keep the block,
// and the candidate's product must lie in the window around Q.
void CheckBlock(double F, int N1, int K, int H2, int& checked, int& gridChecked) {
  const double Hv = (F * N1) * K;
  double mLo = std::floor((Hv / 200000) / H2 + 0.999);
  if (mLo < 1) mLo = 1;
  auto mHi = static_cast<std::int32_t>(std::floor((Hv / 20000) / H2));
  if (mHi > 524288) mHi = 524288;
  const double Q = Hv / H2;
  const double KN1 = static_cast<double>(K * N1);
  const double D = H2 / KN1;
  const detail::ResidueSteps residues(F, detail::Decompose(F), N1);
  for (auto M = static_cast<std::int32_t>(mLo); M <= mHi; ++M) {
    auto R = static_cast<std::int32_t>(std::rint(Q / M));
    if (IsExcludedReference(R)) R = 1;
    const double P = static_cast<double>(M) * static_cast<double>(R);
    const double e = std::fabs(D * P - F);
    const double window = detail::BoundWindow(detail::ScaledBestError(e), KN1, H2);
    ASSERT_TRUE(detail::BlockMayImprove(Hv, KN1, H2, detail::ScaledBestError(e)))
        << "F " << F << " N1 " << N1 << " K " << K << " H2 " << H2 << " M " << M;
    ASSERT_TRUE(detail::AnyBlockMayImprove(Hv, KN1, detail::ScaledBestError(e)));
    if (window < 64) {
      ASSERT_GE(P, std::ceil(Q - window)) << "F " << F << " K " << K << " M " << M;
      ASSERT_LE(P, std::floor(Q + window)) << "F " << F << " K " << K << " M " << M;
    }
    // The grid bound and the residues, with the best one step of the
    // errors' grid above the candidate's error (errors below F / 4 are
    // multiples of that step).
    if (e > 0 && e < F / 4) {
      const double best = e + detail::UlpOfBinade(F - e);
      ASSERT_TRUE(ResiduesKeep(residues, K, H2, best))
          << "F " << F << " N1 " << N1 << " K " << K << " H2 " << H2 << " M " << M;
      detail::GridBound grid(F);
      grid.SetBest(best);
      const double scaled = detail::ScaledBestError(best);
      if (detail::GridBoundApplies(grid, scaled, KN1, H2)) {
        ASSERT_TRUE(detail::GridBlockMayImprove(Hv, H2, grid.StepTerms(KN1)))
            << "F " << F << " N1 " << N1 << " K " << K << " H2 " << H2 << " M " << M;
        ++gridChecked;
      }
      if (detail::GridBoundApplies(grid, scaled, KN1, 4)) {
        ASSERT_TRUE(detail::AnyGridBlockMayImprove(Hv, grid.StepTerms(KN1)))
            << "F " << F << " N1 " << N1 << " K " << K << " H2 " << H2 << " M " << M;
      }
    }
    ++checked;
  }
}

struct BoundCase {
  const char* name;
  double F;
  double near;  // blocks whose distance is below this are checked
  bool onGrid;  // some candidates of the checked blocks fall to the grid bound
};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.name;
}

class BlockBoundTest : public testing::TestWithParam<BoundCase> {};

// The bound matters most where Q lies close to an integer: those are the
// blocks the search scores, and there the floating-point outputs decide.
// Checks the first blocks of each N1 whose distance is below `near` (1e-4
// where the search's slack of 1.5e-5 decides; beside a whole number or a
// third, the blocks whose product lies on it), and the first block of each N1.
TEST_P(BlockBoundTest, KeepsEveryCandidateThatCouldBeTaken) {
  const double F = GetParam().F;
  int checked = 0;
  int gridChecked = 0;
  for (int N1 = 11; N1 >= 4; --N1) {
    double kLo = std::floor((2.1e9 / F) / N1 + 0.999);
    if (kLo < 1) kLo = 1;
    auto kHi = static_cast<std::int32_t>(std::floor((3.25e9 / F) / N1));
    if (kHi > 524288) kHi = 524288;
    int near = 0;
    for (std::int32_t K = kHi; K >= kLo && near < 6; --K) {
      const double Hv = (F * N1) * K;
      for (int H2 = 11; H2 >= 4; --H2) {
        if (K == kHi || detail::BoundDistance(Hv, H2) < GetParam().near) {
          CheckBlock(F, N1, K, H2, checked, gridChecked);
          if (K != kHi) ++near;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
  if (GetParam().onGrid) {
    EXPECT_GT(gridChecked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, BlockBoundTest,
    testing::Values(BoundCase{"Lowest364_2", 364.2, 1e-4, false},
                    BoundCase{"Low1031_78927", 1031.78927, 1e-4, false},
                    BoundCase{"Low2718_28183", 2718.28183, 1e-4, false},
                    BoundCase{"Mid98765_4321", 98765.4321, 1e-4, false},
                    BoundCase{"High77777777_7", 77777777.7, 1e-4, false},
                    BoundCase{"Top812500000", 812500000, 1e-4, false},
                    // Beside whole numbers and thirds, where the grid bound
                    // decides: a mantissa just above 1 (1025), one far from
                    // it (1260), a power of two (1024, 4096), thirds.
                    BoundCase{"BesideWhole1024_9999999", 1024.9999999, 0.2, true},
                    BoundCase{"BesideWhole1260_0000001", 1260.0000001, 0.2, true},
                    BoundCase{"BesideWhole1023_9999999", 1023.9999999, 0.2, true},
                    BoundCase{"BesideWhole1024_0000001", 1024.0000001, 0.2, true},
                    BoundCase{"BesideWhole4096_0000001", 4096.0000001, 0.2, true},
                    BoundCase{"BesideThird655_3333334", 655.3333334, 0.2, true},
                    BoundCase{"BesideThird1045_3333333", 1045.3333333, 0.2, true},
                    BoundCase{"BesideWhole20000000_0000001", 20000000.0000001, 0.2, true}),
    [](const testing::TestParamInfo<BoundCase>& row) { return std::string(row.param.name); });

// --- The residues of a stretch of K steps ---------------------------------------

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;

// The blocks of K_bot .. K_top whose residue |f N1 K - B P| is at most
// 2^s N1 K (T + perK K) for some integer P, worked out block by block in
// 128 bits.
std::vector<std::uint8_t> BlocksWithin(double F, int N1, int K_top, int K_bot, long double T,
                                       long double perK) {
  const detail::ExactFrequency exact = detail::Decompose(F);
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(K_top - K_bot + 1));
  for (int K = K_top; K >= K_bot; --K) {
    for (int H2 = 4; H2 <= 11; ++H2) {
      const Wide B = static_cast<Wide>(H2) << exact.s;
      const Wide residue = static_cast<Wide>(exact.f) * static_cast<Wide>(N1) * static_cast<Wide>(K) % B;
      const Wide size = residue <= B / 2 ? residue : B - residue;
      if (static_cast<long double>(size) <= std::ldexp(T + perK * K, exact.s) * N1 * K) {
        marks[static_cast<std::size_t>(K_top - K)] |= static_cast<std::uint8_t>(1u << (H2 - 4));
      }
    }
  }
  return marks;
}
#endif

// The blocks kept, as bit H2 - 4 of entry K_top - K, visited in loop order
// and each kept once.
std::vector<std::uint8_t> KeptMarks(const detail::KeptBlocks& kept, int K_top, int K_bot) {
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(K_top - K_bot + 1));
  std::size_t count = 0;
  int lastK = K_top + 1;
  int lastH2 = 12;
  kept.ForEach([&](std::int32_t K, int H2) {
    EXPECT_TRUE(K < lastK || (K == lastK && H2 < lastH2)) << "K " << K << " H2 " << H2 << " out of order";
    lastK = K;
    lastH2 = H2;
    EXPECT_GE(K, K_bot);
    EXPECT_GE(H2, 4);
    EXPECT_LE(H2, 11);
    if (K >= K_bot && H2 >= 4 && H2 <= 11) {
      marks[static_cast<std::size_t>(K_top - K)] |= static_cast<std::uint8_t>(1u << (H2 - 4));
    }
    ++count;
    return true;
  });
  std::size_t bits = 0;
  for (const std::uint8_t mark : marks) bits += static_cast<std::size_t>(std::popcount(mark));
  EXPECT_EQ(kept.Count(), count);
  EXPECT_EQ(count, bits) << "some block kept twice";
  return marks;
}

struct ResidueCase {
  const char* name;
  double F;
  int N1;
  int K_top, K_bot;
  double T;     // Hz
  double perK;  // Hz per K step that the threshold rises by
};

// The threshold of a case, as the residues take it.
detail::PartThreshold ThresholdOf(const ResidueCase& c) {
  return c.perK == 0 ? detail::PartThreshold{c.T, c.T, 0.0} : detail::PartThreshold{1.0, c.T, c.perK};
}

// Each H2 through Mark, keeping every block or the nearest of each run.
detail::KeptBlocks MarkEach(const ResidueCase& c, detail::RunBlocks runs) {
  const detail::ResidueSteps residues(c.F, detail::Decompose(c.F), c.N1);
  detail::KeptBlocks kept;
  kept.Reset(c.K_top, c.K_top - c.K_bot + 1);
  std::uint64_t units = 0;
  for (int H2 = 4; H2 <= 11; ++H2) {
    EXPECT_TRUE(residues.Mark(H2, c.K_top, c.K_bot, ThresholdOf(c), 1u << 30, kept, units, runs));
  }
  return kept;
}

void PrintTo(const ResidueCase& c, std::ostream* os) {
  *os << c.name;
}

class ResidueStepsTest : public testing::TestWithParam<ResidueCase> {};

// Every block within the threshold is kept, and none beyond it by more
// than the threshold's rounding up.
TEST_P(ResidueStepsTest, MarkTheBlocksWithinTheThreshold) {
#if defined(__SIZEOF_INT128__)
  const ResidueCase& c = GetParam();
  const std::vector<std::uint8_t> marks = KeptMarks(MarkEach(c, detail::RunBlocks::All), c.K_top, c.K_bot);
  const std::vector<std::uint8_t> within = BlocksWithin(c.F, c.N1, c.K_top, c.K_bot, c.T, c.perK);
  const std::vector<std::uint8_t> nearly =
      BlocksWithin(c.F, c.N1, c.K_top, c.K_bot, c.T * (1 + 1e-9L), c.perK * (1 + 1e-9L));
  int marked = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i] & within[i], within[i]) << "K " << c.K_top - static_cast<int>(i);
    EXPECT_EQ(marks[i] & nearly[i], marks[i]) << "K " << c.K_top - static_cast<int>(i);
    marked += std::popcount(marks[i]);
  }
  EXPECT_GT(marked, 0);
#else
  GTEST_SKIP() << "needs 128-bit integers for the block-by-block residues";
#endif
}

// Where a run holds more than one block within the threshold, the nearest
// of it only, and a note that the others were left out: a subset of every
// block within that says when it is less, and holds some block wherever
// there are any.
TEST_P(ResidueStepsTest, KeepTheNearestOfEachRun) {
  const ResidueCase& c = GetParam();
  const detail::KeptBlocks all = MarkEach(c, detail::RunBlocks::All);
  const detail::KeptBlocks nearest = MarkEach(c, detail::RunBlocks::Nearest);
  const std::vector<std::uint8_t> every = KeptMarks(all, c.K_top, c.K_bot);
  const std::vector<std::uint8_t> some = KeptMarks(nearest, c.K_top, c.K_bot);
  for (std::size_t i = 0; i < every.size(); ++i) {
    EXPECT_EQ(some[i] & every[i], some[i]) << "K " << c.K_top - static_cast<int>(i);
  }
  EXPECT_GT(nearest.Count(), 0u);
  if (nearest.Count() < all.Count()) {
    EXPECT_TRUE(nearest.LeftOut());
  }
  EXPECT_FALSE(all.LeftOut());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResidueStepsTest,
    testing::Values(ResidueCase{"Low1031_78927", 1031.78927, 7, 400000, 300000, 1e-9, 0},
                    ResidueCase{"Low2718_28183", 2718.28183, 11, 108000, 70000, 1e-8, 0},
                    ResidueCase{"Mid98765_4321", 98765.4321, 5, 6500, 4300, 1e-6, 0},
                    ResidueCase{"High5000000_3", 5000000.3, 6, 108, 70, 1e-4, 0},
                    // Beside a whole number: the blocks whose product lies on it are
                    // 1e-7 Hz from F; a threshold just above takes them all.
                    ResidueCase{"BesideWhole1260_0000001", 1260.0000001, 5, 515873, 450000, 1.00001e-7, 0},
                    ResidueCase{"BesideThird651_6666667", 651.6666667, 11, 453000, 420000, 3.4e-8, 0},
                    // Beside 5125 / 3, 9.99997e-9 Hz away: a threshold 1e-13 Hz below
                    // that at K = 0 that rises past it at K = 161000 takes the blocks
                    // whose product lies on the third above that K only.
                    ResidueCase{"RisingBesideThird1708_3333333", 1708.3333333233334, 11, 172000, 150000,
                                9.9998700e-9, 1e-13 / 161000}),
    [](const testing::TestParamInfo<ResidueCase>& row) { return std::string(row.param.name); });

// The blocks 1e-7 Hz from F beside a whole number go when the threshold is
// one step of the errors' grid below their distance.
TEST(ResidueStepsTest, PassOverTheTiesOfAWholeNumber) {
  const double F = 1260.0000001;
  const double tie = F - 1260;
  const double best = tie - detail::UlpOfBinade(F);  // the output 1260 + 1 ulp
  const detail::ResidueSteps residues(F, detail::Decompose(F), 5);
  detail::KeptBlocks kept;
  std::uint64_t units = 0;
  ASSERT_TRUE(residues.Find(515873, 515873 - 65535, best, 1u << 20, kept, units));
  EXPECT_EQ(kept.Count(), 0u);
  // With the output 1260 itself as the best they are all kept: every K step
  // has one (5 x 1260 / H2 is whole for H2 = 4, 5, 6, 7, 9, 10).
  ASSERT_TRUE(residues.Find(515873, 515873 - 65535, tie, 1u << 20, kept, units));
  const std::vector<std::uint8_t> marks = KeptMarks(kept, 515873, 515873 - 65535);
  for (std::size_t i = 0; i < marks.size(); ++i)
    ASSERT_NE(marks[i], 0) << "K " << 515873 - static_cast<int>(i);
}

// Below a power of two, the output one step of the grid below 1024 as the
// best: the blocks whose product lies on 1024 itself, an error larger by
// that step, go (the sum F + best stays below 1024, so the grid is that of
// its binade); with the output 1024 as the best, some are kept.
TEST(ResidueStepsTest, PassOverTheTiesBelowAPowerOfTwo) {
  const double F = 1023.9999999;
  const double tie = 1024 - F;
  const double best = tie - detail::UlpOfBinade(F);
  const detail::ResidueSteps residues(F, detail::Decompose(F), 11);
  detail::KeptBlocks kept;
  std::uint64_t units = 0;
  ASSERT_TRUE(residues.Find(288529, 288529 - 65535, best, 1u << 20, kept, units));
  EXPECT_EQ(kept.Count(), 0u);
  ASSERT_TRUE(residues.Find(288529, 288529 - 65535, tie, 1u << 20, kept, units));
  EXPECT_GT(kept.Count(), 0u);
}

TEST(ResidueStepsTest, RefuseAWideThresholdAndWorkBeyondTheBudget) {
  const detail::ResidueSteps residues(1260.0000001, detail::Decompose(1260.0000001), 5);
  detail::KeptBlocks kept;
  std::uint64_t units = 0;
  EXPECT_FALSE(residues.Find(515873, 515873 - 65535, 1e-3, 1u << 20, kept, units));
  units = 0;
  EXPECT_FALSE(residues.Find(515873, 515873 - 65535, 1.00001e-7, 8192, kept, units));
  EXPECT_LE(units, 8192u);
}

TEST(ResidueStepsTest, DecomposeOnlyWhereExact) {
  const detail::ExactFrequency exact = detail::Decompose(1260.0000001);
  ASSERT_TRUE(exact.valid);
  EXPECT_EQ(std::ldexp(static_cast<double>(exact.f), -exact.s), 1260.0000001);
  EXPECT_FALSE(detail::Decompose(255.9).valid);
  EXPECT_FALSE(detail::Decompose(1073741824.0).valid);
  EXPECT_TRUE(detail::Decompose(812500000).valid);
}

}  // namespace
}  // namespace core::planner
