/*
 * Checks how text typed by a user becomes a byte: ParseByteText takes the text and the decimal
 * separator in force and gives the value, or nothing if the text is rejected. One table holds
 * accepted and rejected texts, and a single test body runs each row. Decimal numbers may have a
 * fraction, which is rounded; hexadecimal ones start with &H and may not.
 */
#include "core/settings/byte_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "settings/case_name.h"

namespace core::settings {
namespace {

struct ByteTextCase {
  std::string name;
  std::string text;
  char separator;
  // An int rather than a byte, so that it compares and prints as a number.
  std::optional<int> expected;  // nullopt: rejected
};

class ByteTextTable : public testing::TestWithParam<ByteTextCase> {};

TEST_P(ByteTextTable, Reads) {
  const ByteTextCase& c = GetParam();
  const auto value = ParseByteText(c.text, c.separator);
  // Stops here when only one side has a value, so the block below can read both.
  ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.text << '"';
  if (value) {
    EXPECT_EQ(int{*value}, *c.expected) << '"' << c.text << '"';
  }
}

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.51 gives 3. The
// range is checked after rounding: 255.4 becomes 255 and passes, 255.5 becomes 256 and is
// rejected. A minus sign is refused even for zero. Only the separator passed in counts, so "2.5"
// fails under a comma. Blanks and tabs are dropped at the ends but not inside.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteTextTable,
    testing::Values(
        ByteTextCase{"Decimal16", "16", '.', 16}, ByteTextCase{"Zero", "0", '.', 0},
        ByteTextCase{"Decimal255", "255", '.', 255}, ByteTextCase{"LeadingZeros", "007", '.', 7},
        ByteTextCase{"HexFF", "&HFF", '.', 255}, ByteTextCase{"Hex1F", "&H1F", '.', 31},
        ByteTextCase{"HexLowerCase", "&h1f", '.', 31}, ByteTextCase{"HexLeadingZeros", "&H00FF", '.', 255},
        ByteTextCase{"BlanksAround", " 12 ", '.', 12}, ByteTextCase{"TabsAround", "\t&H0A\t", '.', 10},
        ByteTextCase{"HalfToEvenDown", "2.5", '.', 2}, ByteTextCase{"HalfToEvenUp", "3.5", '.', 4},
        ByteTextCase{"AboveHalf", "2.51", '.', 3}, ByteTextCase{"BelowHalf", "2.49", '.', 2},
        ByteTextCase{"HalfWithTrailingZeros", "2.500", '.', 2},
        ByteTextCase{"RoundsDownInRange", "255.4", '.', 255}, ByteTextCase{"FractionOnly", ".6", '.', 1},
        ByteTextCase{"TrailingSeparator", "16.", '.', 16}, ByteTextCase{"CommaSeparator", "3,5", ',', 4},
        ByteTextCase{"PointUnderCommaLocale", "2.5", ',', std::nullopt},
        ByteTextCase{"CommaUnderPointLocale", "2,5", '.', std::nullopt},
        ByteTextCase{"Empty", "", '.', std::nullopt}, ByteTextCase{"BlanksOnly", "   ", '.', std::nullopt},
        ByteTextCase{"NotNumeric", "abc", '.', std::nullopt},
        ByteTextCase{"Negative", "-1", '.', std::nullopt},
        ByteTextCase{"NegativeZero", "-0", '.', std::nullopt},
        ByteTextCase{"Above255", "256", '.', std::nullopt},
        ByteTextCase{"RoundsAbove255", "255.5", '.', std::nullopt},
        ByteTextCase{"Huge", "99999999999999999999", '.', std::nullopt},
        ByteTextCase{"Hex100", "&H100", '.', std::nullopt},
        ByteTextCase{"HexNoDigits", "&H", '.', std::nullopt},
        ByteTextCase{"HexBadDigit", "&HG1", '.', std::nullopt},
        ByteTextCase{"HexWithoutAmpersand", "HFF", '.', std::nullopt},
        ByteTextCase{"HexFraction", "&H1.8", '.', std::nullopt},
        ByteTextCase{"BlankInside", "1 2", '.', std::nullopt},
        ByteTextCase{"SeparatorOnly", ".", '.', std::nullopt},
        ByteTextCase{"TwoSeparators", "1.2.3", '.', std::nullopt}),
    testing_support::CaseName());

}  // namespace
}  // namespace core::settings
