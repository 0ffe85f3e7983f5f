/*
 * Pins down how a typed frequency becomes a plan: preset matches, range limits, message texts, and
 * then Plan() as a whole. The last tests take the path apart: StartPlan either decides at once or
 * leaves a frequency to the search, FinishPlan turns a search outcome into a result with settings,
 * output and message, and SearchValues completes the settings that were found. Expected figures
 * and wordings are mostly spelled out, so changing a preset, a limit or a text means changing it
 * here too.
 */
#include "core/planner/plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/planner/number_format.h"
#include "core/planner/plan_messages.h"
#include "core/planner/presets.h"
#include "planner/planner_printers.h"

namespace core::planner {
namespace {

using test_support::PrintTo;

struct PresetCase {
  const char* name;
  double requested;
  // The braces fill this in the order GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW.
  PllValues expected;
};

class PresetTest : public testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, MatchesExactly) {
  const PresetCase& c = GetParam();
  EXPECT_EQ(FindPreset(c.requested), c.expected);
  // The next double above the preset, less than 1e-8 Hz away in these rows, must already miss:
  // presets match by equality, with no tolerance.
  EXPECT_EQ(FindPreset(std::nextafter(c.requested, 1e9)), std::nullopt);
}

// With N31 at 1, each row satisfies output = GPS * N2_HS * N2_LS / (N1_HS * NC1_LS). For 25 MHz
// that is 78125 * 10 * 7040 / (10 * 22) = 25000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetTest,
    testing::Values(PresetCase{"Hz49152000", 49152000.0, {98304, 1, 10, 5400, 9, 12, 12, 9}},
                    PresetCase{"Hz25000000", 25000000.0, {78125, 1, 10, 7040, 10, 22, 22, 9}},
                    PresetCase{"Hz26000000", 26000000.0, {83200, 1, 10, 6250, 10, 20, 20, 9}},
                    PresetCase{"Hz27000000", 27000000.0, {95000, 1, 10, 5400, 5, 38, 38, 9}},
                    PresetCase{"Hz10000000", 10000000.0, {97600, 1, 10, 6250, 5, 122, 122, 9}}),
    test_support::CaseName());

// The order is fixed by position and is not sorted by frequency.
TEST(Presets, AreTestedInTheirOrder) {
  const auto presets = Presets();
  // ASSERT rather than EXPECT: a shorter list ends the test here, before the indexes below run
  // past its end.
  ASSERT_EQ(presets.size(), 5u);
  EXPECT_EQ(presets[0].outputHz, 49152000.0);
  EXPECT_EQ(presets[1].outputHz, 25000000.0);
  EXPECT_EQ(presets[2].outputHz, 26000000.0);
  EXPECT_EQ(presets[3].outputHz, 27000000.0);
  EXPECT_EQ(presets[4].outputHz, 10000000.0);
}

struct RangeCase {
  const char* name;
  double F;
  bool tooLow;
  bool tooHigh;
};

class RangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, ChecksBothEnds) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(IsTooLow(c.F), c.tooLow);
  EXPECT_EQ(IsTooHigh(c.F), c.tooHigh);
}

// The upper limit itself is allowed, and a negative number counts as too low. 364.2 passes because
// the lower limit is about 364.13, although the message for low input names 365 Hz.
INSTANTIATE_TEST_SUITE_P(Cases, RangeTest,
                         testing::Values(RangeCase{"Negative", -5.0, true, false},
                                         RangeCase{"BelowLowest", 364.0, true, false},
                                         RangeCase{"JustAboveLowest", 364.2, false, false},
                                         RangeCase{"Highest", 812500000.0, false, false},
                                         RangeCase{"AboveHighest", 812500001.0, false, true}),
                         test_support::CaseName());

TEST(RangeLimits, AreTheDocumentedFigures) {
  // Comparing formatted text fixes this constant to 15 significant digits only; the upper limit is
  // a whole number and is compared exactly.
  EXPECT_EQ(FormatNumber(kLowestOutputHz, '.'), "364.130193536932");
  EXPECT_EQ(kHighestOutputHz, 812500000.0);
}

struct MessageCase {
  const char* name;
  // Built by the message function in the table row itself, which leaves the test body a plain
  // comparison.
  PlanMessage message;
  PlanMessage expected;
};

class MessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageTest, ReadsAsDocumented) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(c.message, c.expected);
}

using Kind = PlanMessage::Kind;
// The typed text is repeated as it came, blanks included, while the other figures are formatted
// with the given separator. The ppb figure is the size of the offset relative to the request,
// without its sign: 0.0125 / 77777777.7 * 1e9 is about 0.1607. With an output of 0 Hz, a request
// of 1000 is off by its whole size, hence 1000000000ppb. Blanks alone get the same prompt as empty
// text instead of being quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTest,
    testing::Values(
        MessageCase{"TooLow",
                    TooLowMessage('.'),
                    {Kind::Error, "Frequency too low", "Lowest available frequency is 365 Hz"}},
        MessageCase{"TooHigh",
                    TooHighMessage('.'),
                    {Kind::Error, "Frequency too high", "Highest available frequency is 812.5 MHz"}},
        MessageCase{"TooHighComma",
                    TooHighMessage(','),
                    {Kind::Error, "Frequency too high", "Highest available frequency is 812,5 MHz"}},
        MessageCase{"Inexact",
                    InexactQuestion("77777777.7", 77777777.7, 77777777.6875, '.'),
                    {Kind::Question, "Cannot set exact frequency",
                     "77777777.7 Hz is not available\r\n\r\n77777777.6875 Hz is closest, off by "
                     "-0.0126 Hz (0.1607ppb)\r\n\r\nSet output to 77777777.6875 Hz?"}},
        MessageCase{"InexactComma",
                    InexactQuestion("77777777,7", 77777777.7, 77777777.6875, ','),
                    {Kind::Question, "Cannot set exact frequency",
                     "77777777,7 Hz is not available\r\n\r\n77777777,6875 Hz is closest, off by "
                     "-0,0126 Hz (0,1607ppb)\r\n\r\nSet output to 77777777,6875 Hz?"}},
        MessageCase{"InexactKeepsTypedText",
                    InexactQuestion(" 77777777.70 ", 77777777.7, 77777777.6875, '.'),
                    {Kind::Question, "Cannot set exact frequency",
                     " 77777777.70  Hz is not available\r\n\r\n77777777.6875 Hz is closest, off by "
                     "-0.0126 Hz (0.1607ppb)\r\n\r\nSet output to 77777777.6875 Hz?"}},
        MessageCase{"InexactNoCandidateOffersZero",
                    InexactQuestion("1000", 1000.0, 0.0, '.'),
                    {Kind::Question, "Cannot set exact frequency",
                     "1000 Hz is not available\r\n\r\n0 Hz is closest, off by -1000 Hz "
                     "(1000000000ppb)\r\n\r\nSet output to 0 Hz?"}},
        MessageCase{"InvalidLetters",
                    InvalidFrequencyMessage("abc"),
                    {Kind::Error, "Invalid frequency", "\"abc\" is not a frequency in Hz."}},
        MessageCase{"InvalidEmpty",
                    InvalidFrequencyMessage(""),
                    {Kind::Error, "Invalid frequency", "Enter a frequency in Hz."}},
        MessageCase{"InvalidBlanks",
                    InvalidFrequencyMessage("  "),
                    {Kind::Error, "Invalid frequency", "Enter a frequency in Hz."}}),
    test_support::CaseName());

// Plan() end to end. Outcomes that need no search first.
struct PlanCase {
  const char* name;
  const char* text;
  char separator;
  PlanOutcome outcome;
  // Empty for the outcomes TooLow, TooHigh and Invalid; `outputHz` is 0 in those rows.
  std::optional<PllValues> settings;
  double outputHz;
  // Empty for Preset and Exact, where there is nothing to report or ask.
  std::optional<PlanMessage> message;
};

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, Plans) {
  const PlanCase& c = GetParam();
  const PlanResult result = Plan(c.text, c.separator);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.settings, c.settings);
  EXPECT_EQ(result.outputHz, c.outputHz);
  EXPECT_EQ(result.message, c.message);
}

// Shared by the rows that spell 10 MHz in different ways: 97600 * 10 * 6250 / (5 * 122) =
// 10000000.
const PllValues kTenMegahertz{97600, 1, 10, 6250, 5, 122, 122, 9};

// Presets are matched on the number read, not on its text, so "10000000.0" and " 49152000 " hit as
// well. The searched rows can be checked by hand: 156250 * 11 * 2560 / (11 * 4) is exactly
// 100000000, and 133174 * 11 * 3398 / (8 * 8) is 77777777.6875. An Inexact result carries its
// settings along with the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    testing::Values(
        PlanCase{"Preset", "10000000", '.', PlanOutcome::Preset, kTenMegahertz, 10000000.0, std::nullopt},
        PlanCase{"PresetWithFraction", "10000000.0", '.', PlanOutcome::Preset, kTenMegahertz, 10000000.0,
                 std::nullopt},
        PlanCase{"PresetComma", "10000000,0", ',', PlanOutcome::Preset, kTenMegahertz, 10000000.0,
                 std::nullopt},
        PlanCase{"PresetFortyNine", " 49152000 ", '.', PlanOutcome::Preset,
                 PllValues{98304, 1, 10, 5400, 9, 12, 12, 9}, 49152000.0, std::nullopt},
        PlanCase{"TooLow", "364", '.', PlanOutcome::TooLow, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Frequency too low", "Lowest available frequency is 365 Hz"}},
        PlanCase{"TooHigh", "812500001", '.', PlanOutcome::TooHigh, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Frequency too high", "Highest available frequency is 812.5 MHz"}},
        PlanCase{"TooHighComma", "812500001", ',', PlanOutcome::TooHigh, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Frequency too high", "Highest available frequency is 812,5 MHz"}},
        PlanCase{"Letters", "abc", '.', PlanOutcome::Invalid, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Invalid frequency", "\"abc\" is not a frequency in Hz."}},
        PlanCase{"Empty", "", '.', PlanOutcome::Invalid, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Invalid frequency", "Enter a frequency in Hz."}},
        PlanCase{"DotInCommaLocale", "10000000.0", ',', PlanOutcome::Invalid, std::nullopt, 0.0,
                 PlanMessage{Kind::Error, "Invalid frequency", "\"10000000.0\" is not a frequency in Hz."}},
        // Searched.
        PlanCase{"Exact", "100000000", '.', PlanOutcome::Exact, PllValues{156250, 1, 11, 2560, 11, 4, 4, 15},
                 100000000.0, std::nullopt},
        PlanCase{"Inexact", "77777777.7", '.', PlanOutcome::Inexact,
                 PllValues{133174, 1, 11, 3398, 8, 8, 8, 15}, 77777777.6875,
                 PlanMessage{Kind::Question, "Cannot set exact frequency",
                             "77777777.7 Hz is not available\r\n\r\n77777777.6875 Hz is closest, off by "
                             "-0.0126 Hz (0.1607ppb)\r\n\r\nSet output to 77777777.6875 Hz?"}},
        PlanCase{"InexactComma", "77777777,7", ',', PlanOutcome::Inexact,
                 PllValues{133174, 1, 11, 3398, 8, 8, 8, 15}, 77777777.6875,
                 PlanMessage{Kind::Question, "Cannot set exact frequency",
                             "77777777,7 Hz is not available\r\n\r\n77777777,6875 Hz is closest, off by "
                             "-0,0126 Hz (0,1607ppb)\r\n\r\nSet output to 77777777,6875 Hz?"}}),
    test_support::CaseName());

// Checks only that both edges get through the range check and yield settings; which dividers are
// chosen, and whether the hit is exact, stays open.
TEST(Plan, RangeEdgesAreSearched) {
  for (const char* text : {"364.2", "812500000"}) {
    const PlanResult result = Plan(text, '.');
    EXPECT_TRUE(result.outcome == PlanOutcome::Exact || result.outcome == PlanOutcome::Inexact) << text;
    EXPECT_TRUE(result.settings.has_value()) << text;
  }
}

// What StartPlan leaves to the search: the frequency as read, edges included.
TEST(StartPlan, LeavesInRangeFrequenciesToTheSearch) {
  // Blanks and separator are dealt with in this stage: what remains for the search is a plain
  // double equal to the literal.
  const std::vector<std::tuple<const char*, char, double>> cases{
      {"364.2", '.', 364.2}, {"77777777,7", ',', 77777777.7}, {" 812500000 ", '.', 812500000.0}};
  for (const auto& [text, separator, hz] : cases) {
    const PlanStart start = StartPlan(text, separator);
    EXPECT_FALSE(start.decided.has_value()) << text;
    EXPECT_EQ(start.searchHz, hz) << text;
  }
}

// A search that took no candidate: no settings, and the question offers 0 Hz.
TEST(FinishPlan, WithoutACandidateAsksAboutZero) {
  // Only `end` is set; the rest keeps its default state, which FinishPlan has to read as no
  // candidate.
  SearchOutcome found;
  found.end = SearchEnd::Inexact;
  const PlanResult result = FinishPlan("1000", 1000.0, found, '.');
  EXPECT_EQ(result.outcome, PlanOutcome::Inexact);
  EXPECT_EQ(result.requestedHz, 1000.0);
  EXPECT_EQ(result.settings, std::nullopt);
  EXPECT_EQ(result.outputHz, 0.0);
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(result.message, (PlanMessage{Kind::Question, "Cannot set exact frequency",
                                         "1000 Hz is not available\r\n\r\n0 Hz is closest, off by -1000 Hz "
                                         "(1000000000ppb)\r\n\r\nSet output to 0 Hz?"}));
}

// Five values are set on the search side and the other three are filled in: N31 becomes 1, BW
// becomes 15, and NC2_LS repeats NC1_LS, 48 here. The searched rows of PlanTest show the same
// pattern, whereas the presets carry BW 9.
TEST(SearchValues, FillsN31Nc2LsAndBw) {
  SearchSettings found;
  found.GPS = 163840;
  found.N2_HS = 11;
  found.N2_LS = 3600;
  found.N1_HS = 11;
  found.NC1_LS = 48;
  EXPECT_EQ(SearchValues(found), (PllValues{163840, 1, 11, 3600, 11, 48, 48, 15}));
}

}  // namespace
}  // namespace core::planner
