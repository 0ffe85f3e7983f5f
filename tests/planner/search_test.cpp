#include "core/planner/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "planner/search_oracle.h"

namespace core::planner {

// GoogleTest finds this overload through the namespace of SearchOutcome, so it has to stay outside
// the unnamed namespace below. The names are indexed by the value of the enum and must follow its
// order.
void PrintTo(const SearchOutcome& o, std::ostream* os) {
  constexpr const char* kEnds[] = {"Exact", "Inexact", "Cancelled"};
  *os << kEnds[static_cast<int>(o.end)] << (o.taken ? "" : " (nothing taken)") << " best "
      << testing::PrintToString(o.bestOutput) << " off by " << testing::PrintToString(o.bestError)
      << " {N1_HS " << o.settings.N1_HS << ", NC1_LS " << o.settings.NC1_LS << ", N2_HS " << o.settings.N2_HS
      << ", N2_LS " << o.settings.N2_LS << ", GPS " << o.settings.GPS << "}";
}

namespace {

// Same end, same settings, and the same doubles to the last bit.
testing::AssertionResult SameOutcome(const SearchOutcome& fast, const SearchOutcome& literal) {
  const SearchSettings& a = fast.settings;
  const SearchSettings& b = literal.settings;
  // The settings are compared as well as the error, because a search that visits candidates in
  // another order could reach the same error with different settings.
  if (fast.end == literal.end && fast.taken == literal.taken && a.GPS == b.GPS && a.N2_HS == b.N2_HS &&
      a.N2_LS == b.N2_LS && a.N1_HS == b.N1_HS && a.NC1_LS == b.NC1_LS &&
      fast.bestOutput == literal.bestOutput && fast.bestError == literal.bestError) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "fast search " << testing::PrintToString(fast) << "\nliteral loops "
                                     << testing::PrintToString(literal);
}

// A template, so that one functor serves both case structs. GoogleTest accepts only letters,
// digits and underscores in these names and needs them unique within a suite, hence 77777777_7 for
// 77777777.7.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

// --- The documented answers -------------------------------------------------

struct ExampleCase {
  const char* name;
  double F;
  SearchEnd end;
  double bestOutput;
  // NC1_LS and N2_LS hold twice the K and M of the literal loops: NC1_LS = 4 and N2_LS = 2560
  // stand for K = 2 and M = 1280.
  std::int32_t N1_HS, NC1_LS, N2_HS, N2_LS, GPS;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.name;
}

void ExpectExample(const ExampleCase& c, const SearchOutcome& o) {
  EXPECT_EQ(o.end, c.end);
  EXPECT_TRUE(o.taken);
  EXPECT_EQ(o.bestOutput, c.bestOutput);
  // The error is derived from the case instead of being stored in it: 77777777.7 - 77777777.6875
  // is about 0.0125. Using the same expression as the loops makes an exact comparison possible.
  EXPECT_EQ(o.bestError, std::fabs(c.bestOutput - c.F));
  EXPECT_EQ(o.settings.N1_HS, c.N1_HS);
  EXPECT_EQ(o.settings.NC1_LS, c.NC1_LS);
  EXPECT_EQ(o.settings.N2_HS, c.N2_HS);
  EXPECT_EQ(o.settings.N2_LS, c.N2_LS);
  EXPECT_EQ(o.settings.GPS, c.GPS);
}

class SearchExampleTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(SearchExampleTest, FastSearchGivesTheDocumentedSettings) {
  ExpectExample(GetParam(), SearchOutputFrequency(GetParam().F, nullptr));
}

// If this fails too, suspect the expected values or the loops before the fast search, since the
// comparisons further down rest on those loops.
TEST_P(SearchExampleTest, LiteralLoopsGiveTheDocumentedSettings) {
  ExpectExample(GetParam(), planner_test::LiteralSearch(GetParam().F));
}

// The inexact row can be checked by hand: K = 4 and M = 1699 give 11 / (4 * 8) * (1699 * 133174) =
// 0.34375 * 226262626 = 77777777.6875. The exact rows work the same way, such as 0.5 * (3607 *
// 68454) = 123456789.
INSTANTIATE_TEST_SUITE_P(Documented, SearchExampleTest,
                         testing::Values(ExampleCase{"Exact100MHz", 100000000, SearchEnd::Exact, 100000000,
                                                     11, 4, 11, 2560, 156250},
                                         ExampleCase{"Exact12288000", 12288000, SearchEnd::Exact, 12288000,
                                                     11, 48, 11, 3600, 163840},
                                         ExampleCase{"Exact123456789", 123456789, SearchEnd::Exact, 123456789,
                                                     11, 4, 11, 7214, 68454},
                                         ExampleCase{"Inexact77777777_7", 77777777.7, SearchEnd::Inexact,
                                                     77777777.6875, 8, 8, 11, 3398, 133174}),
                         CaseName{});

// --- Fast search against the literal loops, where those take about a second --

struct FrequencyCase {
  const char* name;
  double F;
};

void PrintTo(const FrequencyCase& c, std::ostream* os) {
  *os << c.name;
}

class SearchAgainstLoopsTest : public testing::TestWithParam<FrequencyCase> {};

// Both searches run here, so a new frequency costs the full time of the literal loops; slow ones
// belong in the golden file.
TEST_P(SearchAgainstLoopsTest, SameAnswer) {
  EXPECT_TRUE(
      SameOutcome(SearchOutputFrequency(GetParam().F, nullptr), planner_test::LiteralSearch(GetParam().F)));
}

INSTANTIATE_TEST_SUITE_P(
    Range, SearchAgainstLoopsTest,
    testing::Values(
        // Both ends: 364.2 is searched (one N1, about a hundred K steps), as is
        // 812500000 (a single K step). Just below the range check's limit the
        // loops still have one K step; further down and above the top they
        // have none and take nothing.
        FrequencyCase{"Lowest364_2", 364.2}, FrequencyCase{"Highest812500000", 812500000},
        FrequencyCase{"Top812499999_9", 812499999.9}, FrequencyCase{"BelowLimitOneStep", 364.1301932},
        FrequencyCase{"TooLow364", 364}, FrequencyCase{"TooHigh812500001", 812500001},
        // Low frequencies that end early on an exact hit.
        FrequencyCase{"Exact365", 365}, FrequencyCase{"Exact500", 500}, FrequencyCase{"Exact1000", 1000},
        FrequencyCase{"Exact1000_5", 1000.5},
        // Integers and fractions across the range, mostly inexact.
        FrequencyCase{"Int12123027_006", 12123027.006}, FrequencyCase{"Int14088561", 14088561},
        FrequencyCase{"Frac16868160_583094", 16868160.583094},
        FrequencyCase{"Frac27827776_0047", 27827776.0047}, FrequencyCase{"Int50561752", 50561752},
        FrequencyCase{"Int59151148", 59151148}, FrequencyCase{"Frac68392743_7793", 68392743.7793},
        FrequencyCase{"Frac132604099_33", 132604099.33},
        FrequencyCase{"Frac204882082_446677", 204882082.446677},
        FrequencyCase{"Frac278072395_05", 278072395.05}, FrequencyCase{"Frac572355194_1141", 572355194.1141},
        FrequencyCase{"Int692994712", 692994712}, FrequencyCase{"Int10829893", 10829893},
        FrequencyCase{"Int1205270", 1205270},
        // Beside whole numbers and thirds: most blocks hold a product whose
        // output lies on the number itself, so its error ties the best within
        // rounding and only the last bit of each output decides.
        FrequencyCase{"BesideWhole3999999_9999999", 3999999.9999999},
        FrequencyCase{"BesideWhole12123027_0000001", 12123027.0000001},
        FrequencyCase{"BesideWhole20000000_0000001", 20000000.0000001},
        FrequencyCase{"BesideThird33333333_3333334", 33333333.3333334},
        FrequencyCase{"BesidePowerOfTwo33554432_0000001", 33554432.0000001},
        FrequencyCase{"BesideWhole48000000_000001", 48000000.000001},
        FrequencyCase{"BesideThird66666666_6666666", 66666666.6666666},
        FrequencyCase{"BesideWhole98765432_9999999", 98765432.9999999},
        FrequencyCase{"BesideWhole123456789_000001", 123456789.000001},
        FrequencyCase{"BesideThird333333333_333333", 333333333.333333},
        FrequencyCase{"BesideWhole812499999_999999", 812499999.999999},
        // The same 1e-6 and 1e-8 away, where the probe finds a start for the
        // loops, and below a power of two.
        FrequencyCase{"BesideWhole4999999_99999999", 4999999.99999999},
        FrequencyCase{"BesideThird6666666_6666676", 6666666.6666676},
        FrequencyCase{"BesideThird7777777_6666666", 7777777.6666666},
        FrequencyCase{"BesideThird10000000_333334", 10000000.333334},
        FrequencyCase{"BesidePowerOfTwo16777215_9999999", 16777215.9999999},
        FrequencyCase{"BesideWhole25000000_00000001", 25000000.00000001}),
    CaseName{});

// The end is Inexact even when nothing was found, so a caller has to look at taken before using
// the settings. The output and error expected here are the start values of the literal loops.
TEST(SearchOutsideDomainTest, TakesNothing) {
  for (const double F :
       {0.0, -1000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    const SearchOutcome o = SearchOutputFrequency(F, nullptr);
    EXPECT_EQ(o.end, SearchEnd::Inexact) << F;
    EXPECT_FALSE(o.taken) << F;
    EXPECT_EQ(o.bestOutput, 0.0) << F;
    EXPECT_EQ(o.bestError, 999999999.0) << F;
  }
}

// --- Fast search against the golden file of the literal loops ---------------

std::vector<planner_test::GoldenEntry> ReadGoldenFile() {
  std::vector<planner_test::GoldenEntry> entries;
  const char* dir = std::getenv("QUORVEL_TESTDATA");
  if (dir == nullptr) {
    // A non-fatal failure, because the fatal ASSERT macros work only in functions returning void.
    // The caller then carries on with an empty list.
    ADD_FAILURE() << "QUORVEL_TESTDATA is not set";
    return entries;
  }
  const std::string path = std::string(dir) + "/planner/search_golden.txt";
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return entries;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto entry = planner_test::ParseGoldenLine(line);
    // A bad line fails the test but does not stop the reading, so the remaining entries are still
    // compared.
    if (!entry) {
      ADD_FAILURE() << "unreadable line: " << line;
      continue;
    }
    entries.push_back(*entry);
  }
  return entries;
}

TEST(SearchGoldenTest, FastSearchGivesTheLoopsAnswers) {
  const auto entries = ReadGoldenFile();
  int inexactBelow1MHz = 0;
  for (const planner_test::GoldenEntry& entry : entries) {
    // EXPECT lets the loop go on after a mismatch, so one run reports every frequency that
    // differs.
    EXPECT_TRUE(SameOutcome(SearchOutputFrequency(entry.F, nullptr), entry.outcome))
        << "F = " << entry.frequencyText;
    // Counts by the stored end, not by what the fast search returned. Without this count an empty
    // or shortened file would pass, as the loop would have little or nothing to compare.
    if (entry.outcome.end == SearchEnd::Inexact && entry.F < 1e6) ++inexactBelow1MHz;
  }
  // The file covers at least ten inexact frequencies below 1 MHz.
  EXPECT_GE(inexactBelow1MHz, 10);
}

}  // namespace
}  // namespace core::planner
