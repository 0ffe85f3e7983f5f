/*
 * Checks the captions built from a device's version number, manufacturer and product. A table
 * drives the version cases, and direct calls cover the two names.
 */
#include "core/settings/identity_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/case_name.h"

namespace core::settings {
namespace {

struct VersionCase {
  std::string name;
  std::uint16_t version;
  std::string caption;
};

class VersionCaptionTable : public testing::TestWithParam<VersionCase> {};

// The high byte prints in decimal and the low byte in upper-case hex without padding: 280 is
// 0x0118 and gives " 1.18", 261 is 0x0105 and gives " 1.5".
TEST_P(VersionCaptionTable, HighDecimalLowHex) {
  EXPECT_EQ(VersionCaption(GetParam().version), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionCaptionTable,
                         testing::Values(VersionCase{"V280", 280, " 1.18"}, VersionCase{"V261", 261, " 1.5"},
                                         VersionCase{"V276", 276, " 1.14"}, VersionCase{"V275", 275, " 1.13"},
                                         VersionCase{"LowByteZero", 0x0100, " 1.0"},
                                         VersionCase{"UpperCaseHex", 0x0AFF, " 10.FF"},
                                         VersionCase{"Zero", 0, " 0.0"}),
                         testing_support::CaseName());

TEST(IdentityCaptions, LeadingSpace) {
  EXPECT_EQ(ManufacturerCaption("Clock Works"), " Clock Works");
  EXPECT_EQ(ProductCaption("GPS reference"), " GPS reference");
  // An empty name still yields the space, not an empty caption.
  EXPECT_EQ(ManufacturerCaption(""), " ");
}

}  // namespace
}  // namespace core::settings
