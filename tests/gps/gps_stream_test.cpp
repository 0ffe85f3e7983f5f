// The GPS stream of the input reports: only whole, checksum-valid frames of
// the reports that carry stream bytes are handed on, unchanged and in order;
// the NAV-CLOCK readings among them follow the window's drift rule.
#include "core/gps/gps_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace core::gps {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The drifts a read passes on, in order.
std::vector<std::int16_t> Drifts(const StreamRead& read) {
  std::vector<std::int16_t> drifts;
  for (const StreamMessage& message : read.messages) {
    if (message.clockDrift) drifts.push_back(*message.clockDrift);
  }
  return drifts;
}

// Reports of 8 bytes: ID 0, loss count 0, the flags, 5 stream bytes.
constexpr std::size_t kReportLength = 8;

// The test's own packing of `stream` into reports with `flags` in byte 2,
// the last one padded with zeros.
Bytes Reports(const Bytes& stream, std::uint8_t flags = 0x80) {
  Bytes read;
  for (std::size_t at = 0; at < stream.size(); at += 5) {
    read.insert(read.end(), {0x00, 0x00, flags});
    for (std::size_t i = at; i < at + 5; ++i) read.push_back(i < stream.size() ? stream[i] : 0x00);
  }
  return read;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

const Bytes kAckAck{0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38};
const Bytes kAckAckBadChecksum{0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x39};
const Bytes kMonVerPoll{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
// NAV-CLOCK: drift 100 ns/s, frequency accuracy 150 ps/s.
const Bytes kNavClock100{0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x64, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x45, 0x86};
// NAV-CLOCK: drift -100 ns/s, frequency accuracy 500 ps/s (too poor to follow).
const Bytes kNavClockPoor{0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x9C, 0xFF, 0xFF, 0xFF, 0x14, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0xD9, 0x83};

struct ForwardCase {
  const char* name;
  Bytes read;
  Bytes frames;
};

const ForwardCase kForwardCases[] = {
    {"padding and a frame with a wrong checksum go nowhere",
     Reports(Join({{0x00, 0x11}, kAckAck, kAckAckBadChecksum, kMonVerPoll, {0x00, 0x00}})),
     Join({kAckAck, kMonVerPoll})},
    {"a frame cut at the end of the read is not handed on",
     Reports(Join({kMonVerPoll, {0xB5, 0x62, 0x05, 0x01}})), kMonVerPoll},
    // The second B5 is taken as the wrong second sync byte, as the window's parser takes it.
    {"B5 B5 62 starts no frame", Reports(Join({{0xB5}, kMonVerPoll, kAckAck})), kAckAck},
    {"reports without bit 7 carry no stream bytes", Reports(kMonVerPoll, 0x03), {}},
    {"a trailing part of a report feeds nothing",
     Join({Reports(kMonVerPoll), {0x00, 0x00, 0x80, 0xB5, 0x62, 0x0A, 0x04}}), kMonVerPoll},
};

TEST(GpsStream, HandsOnOnlyWholeValidFramesUnchanged) {
  for (const ForwardCase& c : kForwardCases) {
    SCOPED_TRACE(c.name);
    GpsStream stream;
    const StreamRead read = stream.Feed({c.read, kReportLength}, true, {});
    EXPECT_EQ(read.frames, c.frames);
    EXPECT_TRUE(Drifts(read).empty());
    EXPECT_TRUE(read.messages.empty());  // ACK-ACK and MON-VER are not in the message table
  }
}

TEST(GpsStream, AFrameSplitOverTwoReadsIsHandedOnWithTheSecond) {
  GpsStream gpsStream;
  const Bytes stream = Join({kAckAck, kMonVerPoll});  // 18 bytes: the MON-VER poll ends in the fourth report
  const Bytes read = Reports(stream);
  const Bytes first(read.begin(), read.begin() + 3 * kReportLength);
  const Bytes second(read.begin() + 3 * kReportLength, read.end());
  EXPECT_EQ(gpsStream.Feed({first, kReportLength}, true, {}).frames, kAckAck);
  EXPECT_EQ(gpsStream.Feed({second, kReportLength}, true, {}).frames, kMonVerPoll);
}

struct DriftCase {
  const char* name;
  Bytes stream;
  bool connected;
  std::vector<std::int16_t> drifts;
};

const DriftCase kDriftCases[] = {
    {"a drift 100 ns/s from the last one, accuracy 150", kNavClock100, true, {100}},
    {"the same drift again is not sent twice", Join({kNavClock100, kNavClock100}), true, {100}},
    {"no device connected: nothing to send", kNavClock100, false, {}},
    {"accuracy 500 ps/s is not followed", kNavClockPoor, true, {}},
};

TEST(GpsStream, NavClockFollowsTheWindowsDriftRuleAndIsForwardedAllTheSame) {
  for (const DriftCase& c : kDriftCases) {
    SCOPED_TRACE(c.name);
    GpsStream stream;
    const StreamRead read = stream.Feed({Reports(c.stream), kReportLength}, c.connected, {});
    EXPECT_EQ(Drifts(read), c.drifts);
    EXPECT_EQ(read.frames, c.stream);
  }
}

}  // namespace
}  // namespace core::gps
