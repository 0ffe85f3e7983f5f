/*
 * Checks how one read of several input reports is taken apart: ForEachStreamChunk hands out the
 * GPS stream bytes, LockStatusOf reads the lock indicators. Both look at byte 2 of a report, where
 * bit 7 marks stream bytes and the low bits carry the status. The stream needs whole reports,
 * whereas the status needs just the first report's byte 2.
 */
#include "core/gps/input_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using core::gps::ForEachStreamChunk;
using core::gps::LockStatusOf;
using Bytes = std::vector<std::uint8_t>;

// `count` reports of 8 bytes: status byte `flags`, stream bytes k*10 + 3..7.
Bytes Reports(std::size_t count, std::uint8_t flags) {
  Bytes read;
  for (std::size_t k = 0; k < count; ++k) {
    const auto base = static_cast<std::uint8_t>(k * 10);
    read.insert(read.end(), {0x00, 0x05, flags, static_cast<std::uint8_t>(base + 3),
                             static_cast<std::uint8_t>(base + 4), static_cast<std::uint8_t>(base + 5),
                             static_cast<std::uint8_t>(base + 6), static_cast<std::uint8_t>(base + 7)});
  }
  return read;
}

// Joins the chunks in the order they arrive, so the tests check content and order but not where
// one chunk ends.
Bytes Fed(const Bytes& read) {
  Bytes fed;
  ForEachStreamChunk(read, 8, [&](std::span<const std::uint8_t> chunk) {
    fed.insert(fed.end(), chunk.begin(), chunk.end());
  });
  return fed;
}

TEST(InputReports, ThreeAndAHalfReportsFeedTheFirstThree) {
  Bytes read = Reports(4, 0x80);
  // The half report keeps its flag byte 0x80 and one stream byte, 33, which must not come out.
  read.resize(3 * 8 + 4);
  EXPECT_EQ(Fed(read), (Bytes{3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27}));
}

TEST(InputReports, LessThanOneReportFeedsNothingButShowsTheStatus) {
  const Bytes read{0x00, 0x00, 0x83, 0xB5, 0x62};
  EXPECT_TRUE(Fed(read).empty());
  const auto status = LockStatusOf(read, 8);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->noGpsSignal);
  EXPECT_TRUE(status->noPllLock);
}

TEST(InputReports, OnlyReportsWithBit7Feed) {
  Bytes read = Reports(3, 0x80);
  // Offset 8 + 2 is the status byte of the second report.
  read[8 + 2] = 0x03;  // report 1 carries no stream bytes
  EXPECT_EQ(Fed(read), (Bytes{3, 4, 5, 6, 7, 23, 24, 25, 26, 27}));
}

TEST(InputReports, TheFirstReportDrivesTheIndicators) {
  Bytes read = Reports(2, 0x80);
  read[8 + 2] = 0x03;
  const auto status = LockStatusOf(read, 8);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->noGpsSignal);
  EXPECT_FALSE(status->noPllLock);
  EXPECT_FALSE(LockStatusOf(Bytes{0x00, 0x00}, 8));
  EXPECT_FALSE(LockStatusOf(Bytes{}, 8));
}

// Reports of one or two bytes have no byte 2: what lies at offset 2 of the
// read belongs to a later report, and the indicators stay as they are.
TEST(InputReports, OnlyAReportWithAByte2DrivesTheIndicators) {
  struct Case {
    std::size_t reportLength;
    Bytes read;
    std::optional<bool> noGpsSignal;  // nullopt: no status
  };
  // With length 2, offset 2 holds 0x01, which would read as no signal although it is the second
  // report's first byte. With length 3 it is the first report's own byte, and the 0x03 at offset 5
  // must not count. Length 0 gives no status.
  const Case cases[] = {
      {1, {0x00, 0x00, 0x03, 0x00}, std::nullopt},
      {2, {0x00, 0x07, 0x01, 0x07, 0x00, 0x07}, std::nullopt},
      {2, {0x00, 0x07, 0x00}, std::nullopt},
      {3, {0x00, 0x07, 0x01, 0x00, 0x07, 0x00}, true},
      {3, {0x00, 0x07, 0x00, 0x00, 0x07, 0x03}, false},
      {0, {0x00, 0x00, 0x03}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reportLength);
    const auto status = LockStatusOf(c.read, c.reportLength);
    // Stops on a mismatch, so the expected value read below is known to exist.
    ASSERT_EQ(status.has_value(), c.noGpsSignal.has_value());
    if (status) {
      EXPECT_EQ(status->noGpsSignal, *c.noGpsSignal);
    }
  }
}

}  // namespace
