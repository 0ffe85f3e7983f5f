/*
 * Checks the planner's conversions between typed text and doubles, and its rounding helpers. Most
 * of it is table driven: a row names a case, one TEST_P body compares the result of a single call,
 * and CaseName turns the row's name into the test name. Refusal is an empty optional, so accepted
 * and refused inputs share a table. Doubles are compared with ==, without tolerance. The plain
 * TESTs cover read-back, very long digit strings and the integer range edges.
 */
#include "core/planner/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "planner/planner_printers.h"

namespace core::planner {
namespace {

using test_support::PrintTo;

// A row for the strict reader. `separator` is the one character accepted as decimal mark, and an
// empty `expected` means the text must be refused.
struct ParseCase {
  // GoogleTest makes this part of the test's full name, so it must be unique within its table and
  // hold only letters, digits or underscores.
  const char* name;
  const char* text;
  char separator;
  std::optional<double> expected;
};

class ParseNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, Reads) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseNumber(c.text, c.separator), c.expected);
}

// Blanks may surround a number but not split it. The decimal mark must be the one passed in: "0,5"
// is 0.5 with ',' and refused with '.'. One side of the mark needs a digit, so ".5" and "5." read
// while "." does not. Numbers too large or too small for a double are refused here, unlike in the
// saturating reader below.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    testing::Values(
        ParseCase{"Integer", "25000000", '.', 25000000.0},
        ParseCase{"Fraction", "77777777.6875", '.', 77777777.6875},
        ParseCase{"BlanksAround", " \t12.5  ", '.', 12.5}, ParseCase{"Negative", "-3.25", '.', -3.25},
        ParseCase{"PlusSign", "+7", '.', 7.0}, ParseCase{"LeadingSeparator", ".5", '.', 0.5},
        ParseCase{"TrailingSeparator", "5.", '.', 5.0}, ParseCase{"CommaSeparator", "0,5", ',', 0.5},
        ParseCase{"CommaPresetText", "10000000,0", ',', 10000000.0},
        ParseCase{"Exponent", "1e6", '.', 1000000.0}, ParseCase{"NegativeExponent", "2.5E-3", '.', 0.0025},
        ParseCase{"Empty", "", '.', std::nullopt}, ParseCase{"OnlyBlanks", "   ", '.', std::nullopt},
        ParseCase{"Letters", "abc", '.', std::nullopt},
        ParseCase{"TrailingLetters", "12abc", '.', std::nullopt},
        ParseCase{"CommaWithDotLocale", "0,5", '.', std::nullopt},
        ParseCase{"DotWithCommaLocale", "10000000.0", ',', std::nullopt},
        ParseCase{"GroupSeparator", "1,000,000", '.', std::nullopt},
        ParseCase{"BlankInside", "1 000", '.', std::nullopt},
        ParseCase{"TwoSeparators", "1.2.3", '.', std::nullopt},
        ParseCase{"SeparatorAlone", ".", '.', std::nullopt}, ParseCase{"SignAlone", "-", '.', std::nullopt},
        ParseCase{"DoubleSign", "--1", '.', std::nullopt},
        ParseCase{"ExponentWithoutDigits", "1e", '.', std::nullopt},
        ParseCase{"Overflow", "1e400", '.', std::nullopt},
        ParseCase{"Underflow", "1e-400", '.', std::nullopt}, ParseCase{"Infinity", "inf", '.', std::nullopt},
        ParseCase{"NotANumber", "nan", '.', std::nullopt}, ParseCase{"Hex", "0x10", '.', std::nullopt}),
    test_support::CaseName());

struct SaturatingCase {
  const char* name;
  const char* text;
  char separator;
  std::optional<double> expected;
  bool negative;  // the sign of `expected`, which == does not see for zero
};

class ParseNumberSaturatingTest : public testing::TestWithParam<SaturatingCase> {};

TEST_P(ParseNumberSaturatingTest, Reads) {
  const SaturatingCase& c = GetParam();
  const std::optional<double> read = ParseNumberSaturating(c.text, c.separator);
  EXPECT_EQ(read, c.expected);
  // A refused text has no sign to look at, so `negative` goes unread when nothing was returned.
  if (read) {
    EXPECT_EQ(std::signbit(*read), c.negative);
  }
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Out-of-range numbers become infinity or zero with their sign kept, while malformed text is still
// refused. Digits and exponent count together: 0.001e312 is 1e309, above the double maximum of
// about 1.8e308, and 1000e-327 is 1e-324, less than half the smallest subnormal, so it becomes
// zero. The exponents made of a long run of nines exceed a signed 64-bit integer and must still
// saturate in the right direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberSaturatingTest,
    testing::Values(SaturatingCase{"Inside", "77777777.6875", '.', 77777777.6875, false},
                    SaturatingCase{"InsideNegative", "-3", '.', -3.0, true},
                    SaturatingCase{"LargestExponentInside", "1e308", '.', 1e308, false},
                    SaturatingCase{"Subnormal", "5e-324", '.', 5e-324, false},
                    SaturatingCase{"ZeroWithLargeExponent", "0e400", '.', 0.0, false},
                    SaturatingCase{"Overflow", "1e400", '.', kInfinity, false},
                    SaturatingCase{"OverflowNegative", "-1e400", '.', -kInfinity, true},
                    SaturatingCase{"OverflowCommaSeparator", "1,5e400", ',', kInfinity, false},
                    SaturatingCase{"OverflowFromLeadingZeros", "0.001e312", '.', kInfinity, false},
                    SaturatingCase{"OverflowHugeExponent", "1e99999999999999999999", '.', kInfinity, false},
                    SaturatingCase{"Underflow", "1e-400", '.', 0.0, false},
                    SaturatingCase{"UnderflowNegative", "-1e-400", '.', 0.0, true},
                    SaturatingCase{"UnderflowFromDigits", "1000e-327", '.', 0.0, false},
                    SaturatingCase{"UnderflowHugeExponent", "+2e-99999999999999999999", '.', 0.0, false},
                    SaturatingCase{"Infinity", "-inf", '.', std::nullopt, false},
                    SaturatingCase{"NotANumber", "nan", '.', std::nullopt, false},
                    SaturatingCase{"ExponentWithoutDigits", "1e", '.', std::nullopt, false},
                    SaturatingCase{"DotWithCommaLocale", "1.5e400", ',', std::nullopt, false}),
    test_support::CaseName());

// Saturation must not depend on a written exponent: 400 nines are close to 1e400, and the second
// text is 1e-401.
TEST(ParseNumberSaturating, FourHundredDigitsAreTooLarge) {
  EXPECT_EQ(ParseNumberSaturating(std::string(400, '9'), '.'), kInfinity);
  EXPECT_EQ(ParseNumberSaturating("0." + std::string(400, '0') + "1", '.'), 0.0);
}

struct FormatCase {
  const char* name;
  double value;
  char separator;
  const char* expected;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, Writes) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatNumber(c.value, c.separator), c.expected);
}

// Output has at most 15 significant digits, with trailing zeros dropped, which hides binary noise:
// 0.1 + 0.2 is about 0.30000000000000004 and prints as 0.3. Nonzero values are written plainly
// from 0.0001 up to below 1e15, and with an exponent outside that. The limit costs precision: 2^53
// is 9007199254740992, but its text reads back as a different number.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(FormatCase{"TwentyFiveMegahertz", 25e6, '.', "25000000"},
                    FormatCase{"PresetWithFraction", 10000000.0, '.', "10000000"},
                    FormatCase{"BestOutput", 77777777.6875, '.', "77777777.6875"},
                    FormatCase{"CommaLocale", 0.5, ',', "0,5"},
                    FormatCase{"FifteenDigits", 364.13019353693178, '.', "364.130193536932"},
                    FormatCase{"RepeatingFraction", 1.0 / 3.0, '.', "0.333333333333333"},
                    FormatCase{"BinaryNoise", 5.4 - 1.0, '.', "4.4"},
                    FormatCase{"SumNoise", 0.1 + 0.2, '.', "0.3"},
                    FormatCase{"NegativeFraction", -0.0126, '.', "-0.0126"},
                    FormatCase{"NegativeComma", -812.5, ',', "-812,5"}, FormatCase{"Zero", 0.0, '.', "0"},
                    FormatCase{"MinusZero", -0.0, '.', "0"},
                    FormatCase{"LargestPlain", 999999999999999.0, '.', "999999999999999"},
                    FormatCase{"SixteenDigitsRounded", 123456789012345.6, '.', "123456789012346"},
                    FormatCase{"OneE15", 1e15, '.', "1e+15"},
                    FormatCase{"TwoPow53", 9007199254740992.0, '.', "9.00719925474099e+15"},
                    FormatCase{"SmallestPlain", 0.0001, '.', "0.0001"},
                    FormatCase{"SmallExponent", 0.00001, '.', "1e-05"},
                    FormatCase{"SmallExponentComma", 2.5e-7, ',', "2,5e-07"}),
    test_support::CaseName());

// The strict reader has to accept the writer's exponent form. Both values need few digits, so the
// 15-digit limit loses nothing and exact equality can hold.
TEST(FormatNumber, ExponentFormReadsBack) {
  EXPECT_EQ(ParseNumber(FormatNumber(2.5e-7, ','), ','), 2.5e-7);
  EXPECT_EQ(ParseNumber(FormatNumber(1e15, '.'), '.'), 1e15);
}

struct RoundCase {
  const char* name;
  double value;
  double expected;
};

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, Rounds) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(RoundHalfEven(c.value), c.expected);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The doubles directly beside 2.5 must
// not be taken for ties. 4503599627370495.5 is 2^52 - 0.5; from 2^52 on, doubles have no fraction.
// Rows expecting 0.0 accept minus zero too, because == ignores its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfEvenTest,
    testing::Values(RoundCase{"HalfDownToZero", 0.5, 0.0}, RoundCase{"HalfUpToTwo", 1.5, 2.0},
                    RoundCase{"HalfDownToTwo", 2.5, 2.0}, RoundCase{"HalfUpToFour", 3.5, 4.0},
                    RoundCase{"NegativeHalfToZero", -0.5, 0.0}, RoundCase{"NegativeHalfDown", -1.5, -2.0},
                    RoundCase{"NegativeHalfUp", -2.5, -2.0},
                    RoundCase{"JustBelowHalf", 2.4999999999999996, 2.0},
                    RoundCase{"JustAboveHalf", 2.5000000000000004, 3.0}, RoundCase{"Below", 5.4, 5.0},
                    RoundCase{"Above", 5.6, 6.0}, RoundCase{"NegativeAbove", -5.6, -6.0},
                    RoundCase{"LargeHalfToEven", 1e15 + 0.5, 1e15},
                    RoundCase{"LargeHalfUp", 1e15 + 1.5, 1e15 + 2.0},
                    RoundCase{"LastHalfBelowTwoPow52", 4503599627370495.5, 4503599627370496.0},
                    RoundCase{"Integer", 1048576.0, 1048576.0}, RoundCase{"VerySmall", 1e-300, 0.0},
                    RoundCase{"VerySmallNegative", -1e-300, 0.0}),
    test_support::CaseName());

// The limits apply to the rounded value, not the input: -2147483648.5 lies below the minimum but
// ties to the even -2147483648, which fits.
TEST(RoundToInt32, KeepsTheRange) {
  EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(RoundToInt32(2147483647.5), std::nullopt);  // rounds to 2^31
  EXPECT_EQ(RoundToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(RoundToInt32(-2147483649.0), std::nullopt);
  EXPECT_EQ(RoundToInt32(97601.5), 97602);
  EXPECT_EQ(RoundToInt32(-6.5), -6);
  EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::infinity()), std::nullopt);
}

// The byte limits follow the same order: -0.5 ties to 0 and is accepted, while -0.6 rounds to -1
// and is refused.
TEST(RoundToByte, KeepsTheRange) {
  EXPECT_EQ(RoundToByte(254.5), 254);
  EXPECT_EQ(RoundToByte(255.4), 255);
  EXPECT_EQ(RoundToByte(255.5), std::nullopt);  // rounds to 256
  EXPECT_EQ(RoundToByte(-0.5), 0);
  EXPECT_EQ(RoundToByte(-0.6), std::nullopt);
  EXPECT_EQ(RoundToByte(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace core::planner
