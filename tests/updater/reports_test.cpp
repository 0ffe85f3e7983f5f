// The updater's reports against the bytes of the design documents and the
// build's default sequences (README: 51 42 4C, 51 56 50 52 45 46 57 31).
#include "core/updater/reports.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// `head` then zero fill to `length`.
Bytes Padded(Bytes head, std::size_t length) {
  // A head longer than `length` would be cut here without notice, so callers pass a length that
  // holds it.
  head.resize(length, 0);
  return head;
}

TEST(UpdaterReports, BootloaderSwitchAndPreTransferCarryTheirSequencesAfterTheReportId) {
  EXPECT_EQ(core::updater::BootloaderSwitchReport(65), Padded({0x00, 0x51, 0x42, 0x4C}, 65));
  EXPECT_EQ(core::updater::PreTransferReport(41),
            Padded({0x00, 0x51, 0x56, 0x50, 0x52, 0x45, 0x46, 0x57, 0x31}, 41));
}

TEST(UpdaterReports, ReportsThatDoNotFitAreNotBuilt) {
  // The report ID and three sequence bytes need 4 bytes: length 3 gives an empty report, length 4
  // an exact fit without padding.
  EXPECT_TRUE(core::updater::BootloaderSwitchReport(3).empty());
  EXPECT_EQ(core::updater::BootloaderSwitchReport(4), Bytes({0x00, 0x51, 0x42, 0x4C}));
  // One ID byte and eight sequence bytes make 9, so 8 is one short; a record needs 1 + 40 = 41 in
  // the same way.
  EXPECT_TRUE(core::updater::PreTransferReport(8).empty());
  core::updater::FirmwareRecord record{};
  EXPECT_TRUE(core::updater::FirmwareDataReport(record, 40).empty());
  EXPECT_EQ(core::updater::FirmwareDataReport(record, 41).size(), 41u);
}

TEST(UpdaterReports, FirmwareDataCarriesTheRecordInBytes1To40) {
  core::updater::FirmwareRecord record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0xA0 + i);
  const Bytes report = core::updater::FirmwareDataReport(record, 65);
  ASSERT_EQ(report.size(), 65u);
  EXPECT_EQ(report[0], 0x00);
  EXPECT_EQ(report[1], 0xA0);
  // The last record byte is 0xA0 + 39 = 0xC7 and lands at index 40, since the report ID shifts
  // everything by one.
  EXPECT_EQ(report[40], 0xC7);
  EXPECT_EQ(report[41], 0x00);
  EXPECT_EQ(report[64], 0x00);
}

TEST(UpdaterReports, StatusAsksForThePreTransferWhenByte1Or2IsSet) {
  struct Case {
    Bytes status;
    bool needed;
  };
  // A set byte 3 does not count, and a status too short to hold bytes 1 and 2 counts as no request
  // for the pre-transfer.
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x07}, false},
      {{0x00, 0x01, 0x00}, true},
      {{0x00, 0x00, 0x80}, true},
      {{0x00, 0xFF, 0xFF}, true},
      {{0x00}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::updater::NeedsPreTransfer(c.status), c.needed);
}

TEST(UpdaterReports, SerialNumberSendsTheFirstSixCharactersAfterSN) {
  EXPECT_EQ(core::updater::SerialNumberReport("ABCDEFGHI", 65),
            Padded({0x00, 0x53, 0x4E, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, 65));
  EXPECT_EQ(core::updater::SerialNumberReport("a b~1!", 9),
            Bytes({0x00, 0x53, 0x4E, 0x61, 0x20, 0x62, 0x7E, 0x31, 0x21}));
  // ID, two letters and six characters take 9 bytes. With 8 the result holds no value, so nothing
  // is cut to fit.
  EXPECT_FALSE(core::updater::SerialNumberReport("ABCDEF", 8));
}

TEST(UpdaterReports, SerialNumberRuleRefusesShortAndNonPrintableText) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Two literals are split because a hex escape swallows every hex digit after it: \x7F followed
  // directly by 1 would be read as one number.
  const Case cases[] = {
      {"QV0001", true},
      {"QV0001-extra\x01", true},  // past the sixth: not sent, not checked
      {"", false},
      {"QV001", false},
      {"QV\t001", false},
      {"QV00\x7F"
       "1",
       false},
      {"QV\xC3\xA9"
       "01",
       false},  // "é" in UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::updater::SerialNumberProblem(c.text).empty(), c.ok) << c.text;
    // The check and the builder must agree on each text, or a text accepted by one would be turned
    // down by the other.
    EXPECT_EQ(core::updater::SerialNumberReport(c.text, 65).has_value(), c.ok) << c.text;
  }
  EXPECT_EQ(core::updater::SerialNumberProblem("QV01"), "A serial number needs six characters.");
}

TEST(UpdaterReports, VersionCaptionIsHighByteDecimalDotLowByteHex) {
  struct Case {
    std::uint16_t version;
    const char* caption;
  };
  // 0x118 splits into 1 and 0x18, shown as 1.18. The low byte gets no leading zero, so 0x105 is
  // 1.5, and 0xFF0A is 255.A.
  const Case cases[] = {
      {0x118, " 1.18"}, {0x105, " 1.5"}, {0x100, " 1.0"}, {0x119, " 1.19"}, {0xFF0A, " 255.A"}};
  for (const auto& c : cases) EXPECT_EQ(core::updater::VersionCaption(c.version), c.caption);
}

}  // namespace
