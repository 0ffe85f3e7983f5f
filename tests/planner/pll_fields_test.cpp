/*
 * Exercises the text side of the PLL settings: ClampPllFields repairs typed values,
 * ShowDerivedFrequencies computes an output frequency from them, and ToFieldTexts writes numeric
 * settings as text. The clamp tests compare all eight texts at once, so a side effect on a
 * neighbouring box fails too. The first two functions take the decimal separator, because they
 * read text as it was typed.
 */
#include "core/planner/pll_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "planner/planner_printers.h"

namespace core::planner {
namespace {

using test_support::PrintTo;

// The 10 MHz preset as the boxes hold it: every field within its limits, so a
// case changes only the field it names.
PllFieldTexts TenMegahertzTexts() {
  return {"97600", "1", "10", "6250", "5", "122", "122", "9"};
}

struct ClampCase {
  const char* name;
  // A pointer to member, so one test body serves all boxes: `typed.*c.field` picks the string to
  // replace.
  std::string PllFieldTexts::*field;
  const char* typed;
  const char* expected;
  // Placed last with a default, so rows that use '.' can leave it out.
  char separator = '.';
};

class ClampPllFieldsTest : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampPllFieldsTest, RewritesOnlyWhatIsOutOfRule) {
  const ClampCase& c = GetParam();
  PllFieldTexts typed = TenMegahertzTexts();
  typed.*c.field = c.typed;
  PllFieldTexts expected = TenMegahertzTexts();
  expected.*c.field = c.expected;
  EXPECT_EQ(ClampPllFields(typed, c.separator), expected);
}

using F = PllFieldTexts;
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampPllFieldsTest,
    testing::Values(
        ClampCase{"GpsEmptyTakesDefault", &F::GPS, "", "2875000"},
        ClampCase{"GpsBelowOne", &F::GPS, "0.5", "1"},
        ClampCase{"GpsAboveTenMegahertz", &F::GPS, "20000000", "10000000"},
        ClampCase{"GpsKeepsTypedText", &F::GPS, "10000.0", "10000.0"},
        ClampCase{"GpsKeepsBlanks", &F::GPS, " 97600 ", " 97600 "},
        ClampCase{"N31LettersTakeDefault", &F::N31, "abc", "3"},
        ClampCase{"N31AboveTwoPow19", &F::N31, "600000", "524288"}, ClampCase{"N31Zero", &F::N31, "0", "1"},
        ClampCase{"N2HsBelow", &F::N2_HS, "3", "4"}, ClampCase{"N2HsAbove", &F::N2_HS, "12", "11"},
        ClampCase{"N2HsInside", &F::N2_HS, "7", "7"}, ClampCase{"N2HsEmptyTakesDefault", &F::N2_HS, "", "11"},
        ClampCase{"N2LsOddLosesOne", &F::N2_LS, "481", "480"}, ClampCase{"N2LsBelow", &F::N2_LS, "1", "2"},
        ClampCase{"N2LsAboveTwoPow20", &F::N2_LS, "2000000", "1048576"},
        ClampCase{"N2LsFractionKept", &F::N2_LS, "5.4", "4.4"},
        ClampCase{"N2LsHalfRoundsToEven", &F::N2_LS, "3.5", "3.5"},
        ClampCase{"N2LsAlwaysRewritten", &F::N2_LS, "10000.0", "10000"},
        ClampCase{"N2LsLettersTakeDefault", &F::N2_LS, "x", "480"},
        ClampCase{"N1HsLettersTakeDefault", &F::N1_HS, "x", "11"},
        ClampCase{"N1HsAbove", &F::N1_HS, "100", "11"}, ClampCase{"Nc1LsOddStays", &F::NC1_LS, "13", "13"},
        ClampCase{"Nc1LsAboveTwoPow20", &F::NC1_LS, "2000000", "1048576"},
        ClampCase{"Nc1LsEmptyTakesDefault", &F::NC1_LS, "", "46"},
        ClampCase{"Nc1LsZeroBecomesOne", &F::NC1_LS, "0", "1"},
        ClampCase{"Nc1LsNegativeBecomesOne", &F::NC1_LS, "-5", "1"},
        ClampCase{"Nc1LsFractionBelowOne", &F::NC1_LS, "0.5", "1"},
        ClampCase{"Nc2LsBelow", &F::NC2_LS, "1", "2"}, ClampCase{"Nc2LsOddLosesOne", &F::NC2_LS, "47", "46"},
        ClampCase{"Nc2LsEmptyTakesDefault", &F::NC2_LS, "", "46"},
        ClampCase{"BwLettersAsTyped", &F::BW, "abc", "abc"},
        ClampCase{"BwOutOfByteAsTyped", &F::BW, "300", "300"},
        ClampCase{"CommaGpsBelowOne", &F::GPS, "0,5", "1", ','},
        ClampCase{"CommaGpsKeepsTypedText", &F::GPS, "10000,0", "10000,0", ','},
        ClampCase{"CommaLocaleDotIsNotANumber", &F::GPS, "10000.0", "2875000", ','},
        ClampCase{"CommaN2LsFractionKept", &F::N2_LS, "5,4", "4,4", ','}),
    test_support::CaseName());

// Defaults, limits and the even rule apply side by side here; BW alone keeps its unreadable text.
TEST(ClampPllFields, TreatsEveryFieldInOnePass) {
  const PllFieldTexts typed{"", "abc", "3", "481", "12", "0", "47", "x"};
  const PllFieldTexts expected{"2875000", "3", "4", "480", "11", "1", "46", "x"};
  EXPECT_EQ(ClampPllFields(typed, '.'), expected);
}

struct DerivedCase {
  const char* name;
  PllFieldTexts fields;
  // Empty when no frequency can be computed from the fields.
  std::optional<std::string> expected;
  char separator = '.';
};

class ShowDerivedFrequenciesTest : public testing::TestWithParam<DerivedCase> {};

TEST_P(ShowDerivedFrequenciesTest, WritesOut1Freq) {
  const DerivedCase& c = GetParam();
  EXPECT_EQ(ShowDerivedFrequencies(c.fields, c.separator), c.expected);
}

// With N31 at 1, the result is GPS * N2_HS * N2_LS / (N1_HS * NC1_LS), for example 98304 * 10 *
// 5400 / (9 * 12) = 49152000. NC2_LS and BW play no part, so "x" in them does not matter. Letters
// in N2_LS, or a zero divider, give an empty optional rather than an infinite or partial result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDerivedFrequenciesTest,
    testing::Values(
        DerivedCase{"TenMegahertz", {"97600", "1", "10", "6250", "5", "122", "122", "9"}, "10000000"},
        DerivedCase{"FortyNineMegahertz", {"98304", "1", "10", "5400", "9", "12", "12", "9"}, "49152000"},
        DerivedCase{"TwentyFiveMegahertz", {"78125", "1", "10", "7040", "10", "22", "22", "9"}, "25000000"},
        DerivedCase{
            "BestOfInexactSearch", {"133174", "1", "11", "3398", "8", "8", "8", "15"}, "77777777.6875"},
        DerivedCase{"CommaLocale", {"133174", "1", "11", "3398", "8", "8", "8", "15"}, "77777777,6875", ','},
        DerivedCase{"IgnoresNc2LsAndBw", {"97600", "1", "10", "6250", "5", "122", "x", "x"}, "10000000"},
        DerivedCase{"FieldNotANumber", {"97600", "1", "10", "abc", "5", "122", "122", "9"}, std::nullopt},
        DerivedCase{"ZeroDivider", {"97600", "1", "10", "6250", "5", "0", "122", "9"}, std::nullopt}),
    test_support::CaseName());

// The texts carry no decimal mark or grouping, so no separator has to be passed in.
TEST(ToFieldTexts, WritesPlainDigits) {
  const PllValues values{97600, 1, 10, 6250, 5, 122, 122, 9};
  EXPECT_EQ(ToFieldTexts(values), (PllFieldTexts{"97600", "1", "10", "6250", "5", "122", "122", "9"}));
}

}  // namespace
}  // namespace core::planner
