/*
 * Checks UnixMicroseconds at the epoch and on a leap day, its refusal of times outside the
 * calendar, and the zero-padded text of IsoText.
 */
#include "core/gps/utc_time.h"

#include <gtest/gtest.h>

namespace {

using core::gps::IsoText;
using core::gps::UnixMicroseconds;
using core::gps::UtcTime;

TEST(UtcTime, CalendarTimesCountFromTheEpoch) {
  EXPECT_EQ(UnixMicroseconds({1970, 1, 1, 0, 0, 0, 0}), 0);
  // 2024-02-29 12:34:56.789 UTC
  EXPECT_EQ(UnixMicroseconds({2024, 2, 29, 12, 34, 56, 789}), 1'709'210'096'789'000);
}

// Each row has one field out of range, such as 29 February in 2023, hour 24 or 1000 milliseconds.
// Second 60 is refused too, so a leap second gives no time.
TEST(UtcTime, NoCalendarTimeIsNeverSet) {
  for (const UtcTime& t :
       {UtcTime{2024, 13, 1, 0, 0, 0, 0}, UtcTime{2023, 2, 29, 0, 0, 0, 0}, UtcTime{2024, 4, 31, 0, 0, 0, 0},
        UtcTime{2024, 1, 0, 0, 0, 0, 0}, UtcTime{2024, 1, 1, 24, 0, 0, 0}, UtcTime{2024, 1, 1, 0, 60, 0, 0},
        UtcTime{2024, 1, 1, 0, 0, 60, 0}, UtcTime{2024, 1, 1, 0, 0, 0, 1000}, UtcTime{2024, 0, 1, 0, 0, 0, 0},
        UtcTime{65535, 1, 1, 0, 0, 0, 0}, UtcTime{32768, 1, 1, 0, 0, 0, 0}}) {
    EXPECT_FALSE(UnixMicroseconds(t)) << IsoText(t);
  }
}

TEST(UtcTime, IsoText) {
  EXPECT_EQ(IsoText({2007, 12, 23, 23, 11, 24, 30}), "2007-12-23T23:11:24.030Z");
}

}  // namespace
