// The message table: which messages the settings readback switches on, at
// which rates and in which order, and that each row names and decodes its
// own message.
#include "core/gps/ubx_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::gps {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(UbxMessages, StatusMessagesAndRates) {
  std::vector<UbxMessageKind> switchedOn;
  for (const UbxMessageKind& kind : kUbxMessages) {
    if (kind.rate != kRateOff) switchedOn.push_back(kind);
  }
  ASSERT_EQ(switchedOn.size(), 3u);
  const struct {
    std::string name;
    std::uint8_t messageClass, messageId, rate;
  } expected[] = {{"NAV-SVINFO", 1, 0x30, 20}, {"NAV-CLOCK", 1, 0x22, 20}, {"NAV-PVT", 1, 7, 10}};
  for (std::size_t i = 0; i < switchedOn.size(); ++i) {
    EXPECT_EQ(switchedOn[i].name, expected[i].name);
    EXPECT_EQ(switchedOn[i].messageClass, expected[i].messageClass) << expected[i].name;
    EXPECT_EQ(switchedOn[i].id, expected[i].messageId) << expected[i].name;
    EXPECT_EQ(switchedOn[i].rate, expected[i].rate) << expected[i].name;
  }
  EXPECT_EQ(kRateOff, 0);
}

// Each message by its wire numbers: its name, and the event its decoder
// gives for a payload of zeros just long enough for its fields.
struct RowCase {
  std::uint8_t messageClass, id;
  const char* name;
  std::size_t payloadLength;
  GpsEvent expected;  // of the alternative expected
};

TEST(UbxMessages, EachRowNamesAndDecodesItsMessage) {
  const RowCase cases[] = {
      {0x01, 0x07, "NAV-PVT", 36, PvtUpdate{}},
      {0x01, 0x21, "NAV-TIMEUTC", 20, TimeUtcUpdate{}},
      {0x01, 0x22, "NAV-CLOCK", 20, ClockReading{}},
      {0x01, 0x30, "NAV-SVINFO", 8, SatelliteBars{}},
  };
  ASSERT_EQ(kUbxMessages.size(), std::size(cases));
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes payload(c.payloadLength, 0);
    const UbxMessage message{c.messageClass, c.id, payload};
    ASSERT_NE(FindUbxMessage(c.messageClass, c.id), nullptr);
    EXPECT_EQ(FindUbxMessage(c.messageClass, c.id)->name, c.name);
    EXPECT_EQ(MessageName(message), c.name);
    EXPECT_EQ(DecodeGpsMessage(message, {}).index(), c.expected.index());
  }
  EXPECT_EQ(FindUbxMessage(0x01, 0x35), nullptr);
  EXPECT_EQ(FindUbxMessage(0x02, 0x07), nullptr);
}

}  // namespace
}  // namespace core::gps
