#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/planner/search.h"

namespace core::planner {
namespace {

// Records every call with the work done so far (read from the search's live
// counters) and cancels at call `cancelAt` (1-based; 0 never cancels).
class RecordingObserver : public SearchObserver {
 public:
  RecordingObserver(const SearchStats& stats, int cancelAt) : m_stats(stats), m_cancelAt(cancelAt) {}

  bool Continue(double progressFraction) override {
    fractions.push_back(progressFraction);
    workAtCall.push_back(m_stats.workUnits);
    return static_cast<int>(fractions.size()) != m_cancelAt;
  }

  std::vector<double> fractions;
  std::vector<std::uint64_t> workAtCall;

 private:
  const SearchStats& m_stats;
  const int m_cancelAt;
};

constexpr std::uint64_t kMostWorkBetweenCalls = kSearchLookInterval + kSearchLookSlack;

// A frequency whose search ends without an exact hit and is long: thousands
// of its blocks are settled through divisors.
constexpr double kLongSearch = 381.60606;

TEST(SearchCancelTest, AtTheFirstCallTakesNothing) {
  SearchStats stats;
  RecordingObserver observer(stats, 1);
  const SearchOutcome o = SearchOutputFrequency(kLongSearch, &observer, &stats);
  EXPECT_EQ(o.end, SearchEnd::Cancelled);
  EXPECT_FALSE(o.taken);
  ASSERT_EQ(observer.fractions.size(), 1u);
  // N1 = 11 at K = K_hi.
  EXPECT_EQ(observer.fractions[0], 0.0);
  EXPECT_LE(stats.workUnits, kMostWorkBetweenCalls);
}

TEST(SearchCancelTest, AtALaterCallStopsThere) {
  SearchStats stats;
  RecordingObserver observer(stats, 5);
  const SearchOutcome o = SearchOutputFrequency(kLongSearch, &observer, &stats);
  EXPECT_EQ(o.end, SearchEnd::Cancelled);
  EXPECT_TRUE(o.taken);
  EXPECT_EQ(observer.fractions.size(), 5u);
  EXPECT_EQ(stats.looks, 5u);
  // Nothing more was done after the cancelling call.
  EXPECT_EQ(stats.workUnits, observer.workAtCall.back());
}

TEST(SearchCancelTest, NeverCancellingChangesNothing) {
  SearchStats stats;
  RecordingObserver observer(stats, 0);
  const SearchOutcome watched = SearchOutputFrequency(kLongSearch, &observer, &stats);
  const SearchOutcome alone = SearchOutputFrequency(kLongSearch, nullptr);
  EXPECT_EQ(watched.end, SearchEnd::Inexact);
  EXPECT_EQ(watched.end, alone.end);
  EXPECT_EQ(watched.bestOutput, alone.bestOutput);
  EXPECT_EQ(watched.bestError, alone.bestError);
  EXPECT_EQ(watched.settings.GPS, alone.settings.GPS);
  EXPECT_EQ(watched.settings.N2_LS, alone.settings.N2_LS);
  EXPECT_EQ(watched.settings.NC1_LS, alone.settings.NC1_LS);
}

struct ProgressCase {
  const char* name;
  double F;
  double firstFraction;  // (11 - N1) / 8 for the first N1 with K steps
};

class SearchProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(SearchProgressTest, FractionsGrowAndCallsComeOften) {
  SearchStats stats;
  RecordingObserver observer(stats, 0);
  SearchOutputFrequency(GetParam().F, &observer, &stats);

  ASSERT_FALSE(observer.fractions.empty());
  EXPECT_EQ(observer.fractions.front(), GetParam().firstFraction);
  EXPECT_EQ(observer.workAtCall.front(), 0u);
  for (std::size_t i = 0; i < observer.fractions.size(); ++i) {
    EXPECT_GE(observer.fractions[i], 0.0);
    EXPECT_LT(observer.fractions[i], 1.0);
    if (i == 0) continue;
    EXPECT_GE(observer.fractions[i], observer.fractions[i - 1]) << "call " << i;
    EXPECT_LE(observer.workAtCall[i] - observer.workAtCall[i - 1], kMostWorkBetweenCalls) << "call " << i;
  }
  EXPECT_LE(stats.workUnits - observer.workAtCall.back(), kMostWorkBetweenCalls);
  EXPECT_LE(stats.maxUnitsBetweenLooks, kMostWorkBetweenCalls);
  EXPECT_EQ(stats.looks, observer.fractions.size());
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SearchProgressTest,
                         testing::Values(
                             // Every N1 from 11 down, about 4 million blocks.
                             ProgressCase{"Long2718_28183", 2718.28183, 0.0},
                             // Only N1 = 11 has K steps near the bottom of the range.
                             ProgressCase{"Lowest364_2", 364.2, 0.0},
                             // Only N1 = 4 has a K step at the top.
                             ProgressCase{"Highest812500000", 812500000, 0.875},
                             ProgressCase{"Inexact77777777_7", 77777777.7, 0.0},
                             ProgressCase{"Inexact98765_4321", 98765.4321, 0.0},
                             // Beside a third: the probe defers blocks and
                             // scores them later.
                             ProgressCase{"BesideThird1409_6666668", 1409.6666668, 0.0}),
                         [](const testing::TestParamInfo<ProgressCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace core::planner
