/*
 * Drives UbxParser with literal bytes in two ways, one byte per call through FeedAll and whole
 * spans through FeedInRuns, and compares the messages and states that come out. Each test makes
 * its own parser, since a parser keeps its place in a frame between calls. Several tests spoil a
 * frame and then feed the intact kNavClockFrame: one message from it proves that the parser is
 * hunting for sync again.
 */
#include "core/gps/ubx_parser.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "gps/ubx_bytes.h"

namespace {

using core::gps::UbxMessage;
using core::gps::UbxParser;
using State = UbxParser::State;
using gps_test::Bytes;

struct Seen {
  std::uint8_t cls;
  std::uint8_t id;
  Bytes payload;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> FeedAll(UbxParser& parser, const Bytes& bytes) {
  std::vector<Seen> seen;
  for (std::uint8_t b : bytes) {
    if (auto m = parser.Feed(b))
      seen.push_back({m->messageClass, m->id, Bytes(m->payload.begin(), m->payload.end())});
  }
  return seen;
}

// The same through Feed(span, taken), call after call: each message with the
// offset of the byte after its frame.
std::vector<std::pair<Seen, std::size_t>> FeedInRuns(UbxParser& parser, const Bytes& bytes) {
  std::vector<std::pair<Seen, std::size_t>> seen;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    std::size_t taken = 0;
    const auto m = parser.Feed(std::span<const std::uint8_t>(bytes).subspan(offset), taken);
    // offset moves only by taken, so the loop ends only if each call on a non-empty rest takes at
    // least one byte.
    EXPECT_GT(taken, 0u);
    offset += taken;
    if (m) seen.push_back({{m->messageClass, m->id, Bytes(m->payload.begin(), m->payload.end())}, offset});
  }
  return seen;
}

// A NAV-CLOCK frame exactly as an Antaris 4 receiver sent it (ublox-aek-4t).
const Bytes kNavClockFrame{0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x0F, 0x14, 0xFA, 0x04,
                           0x24, 0xC1, 0xF0, 0xFF, 0x8D, 0xFD, 0xFF, 0xFF, 0x06, 0x00,
                           0x00, 0x00, 0x5C, 0x01, 0x00, 0x00, 0x17, 0x0B};
// Drops the 6 header bytes and the 2 checksum bytes: 28 - 8 = 20 bytes, the 0x14 of the length
// field.
const Bytes kNavClockPayload(kNavClockFrame.begin() + 6, kNavClockFrame.end() - 2);
// MON-VER poll: an empty payload, checksum 0E 34.
const Bytes kEmptyFrame{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};

TEST(UbxParser, RealFrameGivesClassIdAndPayload) {
  UbxParser parser;
  EXPECT_EQ(FeedAll(parser, kNavClockFrame), (std::vector<Seen>{{0x01, 0x22, kNavClockPayload}}));
  EXPECT_EQ(parser.CurrentState(), State::WaitSync1);
}

// With length 0 no payload byte will come to move the state on, so the high length byte itself
// must lead to ReadChecksumA. Waiting in ReadPayload would swallow the 0E as data.
TEST(UbxParser, EmptyPayloadGoesStraightToTheChecksum) {
  UbxParser parser;
  for (std::uint8_t b : Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00}) (void)parser.Feed(b);
  EXPECT_FALSE(parser.Feed(0x00));
  EXPECT_EQ(parser.CurrentState(), State::ReadChecksumA);
  EXPECT_FALSE(parser.Feed(0x0E));
  const auto message = parser.Feed(0x34);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->messageClass, 0x0A);
  EXPECT_EQ(message->id, 0x04);
  EXPECT_TRUE(message->payload.empty());
}

TEST(UbxParser, StatesFollowTheFrame) {
  UbxParser parser;
  const std::vector<State> expected{State::WaitSync2,     State::ReadClass,      State::ReadId,
                                    State::ReadLengthLow, State::ReadLengthHigh, State::ReadPayload};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    (void)parser.Feed(kNavClockFrame[i]);
    EXPECT_EQ(parser.CurrentState(), expected[i]) << "after byte " << i;
  }
}

TEST(UbxParser, B5B562StartsNoFrameButB562Does) {
  UbxParser parser;
  Bytes stream{0xB5};
  stream.insert(stream.end(), kNavClockFrame.begin(), kNavClockFrame.end());
  // B5 B5: the second B5 sends the parser back to WaitSync1, so 62 is skipped
  // and the rest of that frame is hunted through; the next B5 62 is taken.
  EXPECT_TRUE(FeedAll(parser, stream).empty());
  EXPECT_EQ(FeedAll(parser, kNavClockFrame).size(), 1u);
}

// Each prefix ends on a byte that abandons the frame.
struct Abandon {
  // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
  // letters, digits or underscores.
  const char* name;
  Bytes prefix;
};
class UbxParserAbandons : public ::testing::TestWithParam<Abandon> {};

// The last byte of the prefix must itself bring WaitSync1 back. If the parser needed one byte
// more, it would use up the B5 of the next frame and that frame would give no message.
TEST_P(UbxParserAbandons, AtTheByteAndTakesTheNextFrame) {
  UbxParser parser;
  FeedAll(parser, GetParam().prefix);
  EXPECT_EQ(parser.CurrentState(), State::WaitSync1);
  EXPECT_EQ(FeedAll(parser, kNavClockFrame).size(), 1u);
}

// Both TEST_P bodies run on every row. The checksum rows vary kEmptyFrame's 0E 34: 0F fails at the
// first checksum byte, while 0E 35 gets past it and fails at the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, UbxParserAbandons,
    ::testing::Values(Abandon{"ClassFF", {0xB5, 0x62, 0xFF}}, Abandon{"IdFF", {0xB5, 0x62, 0x01, 0xFF}},
                      Abandon{"HighLengthFF", {0xB5, 0x62, 0x01, 0x22, 0x14, 0xFF}},
                      // A negative signed length (0x80 .. 0xFE) fits no buffer: dropped.
                      Abandon{"HighLength80", {0xB5, 0x62, 0x01, 0x22, 0x00, 0x80}},
                      Abandon{"HighLengthFE", {0xB5, 0x62, 0x01, 0x22, 0xFF, 0xFE}},
                      Abandon{"WrongChecksumA", {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0F}},
                      Abandon{"WrongChecksumB", {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x35}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(UbxParserAbandons, InOneRunAndTakesTheNextFrame) {
  UbxParser parser;
  EXPECT_TRUE(FeedInRuns(parser, GetParam().prefix).empty());
  EXPECT_EQ(parser.CurrentState(), State::WaitSync1);
  EXPECT_EQ(FeedInRuns(parser, kNavClockFrame).size(), 1u);
}

// Offsets count from the start of the stream: 3 stray bytes + 28 = 31 for the first frame, 31 + 8
// = 39 for the empty one right behind it. The stray B5 11 is a false sync that must not hide the
// real one.
TEST(UbxParser, ARunStopsAtTheByteThatEndsAFrame) {
  Bytes stream{0x00, 0xB5, 0x11};
  stream.insert(stream.end(), kNavClockFrame.begin(), kNavClockFrame.end());
  stream.insert(stream.end(), kEmptyFrame.begin(), kEmptyFrame.end());
  stream.push_back(0xB5);
  UbxParser parser;
  const std::vector<std::pair<Seen, std::size_t>> expected{{{0x01, 0x22, kNavClockPayload}, 31},
                                                           {{0x0A, 0x04, {}}, 39}};
  EXPECT_EQ(FeedInRuns(parser, stream), expected);
  // The last B5 was taken: a frame may start there.
  EXPECT_EQ(parser.CurrentState(), State::WaitSync2);
}

TEST(UbxParser, ARunWithoutAFrameTakesEveryByte) {
  UbxParser parser;
  const Bytes bytes{0x01, 0x62, 0x00, 0xFF};
  // Starts at a value that 4 bytes cannot give, so the 4 proves that Feed wrote it; the empty span
  // must then replace that 4 with 0.
  std::size_t taken = 99;
  EXPECT_FALSE(parser.Feed(std::span<const std::uint8_t>(bytes), taken));
  EXPECT_EQ(taken, 4u);
  EXPECT_FALSE(parser.Feed(std::span<const std::uint8_t>(), taken));
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(parser.CurrentState(), State::WaitSync1);
}

TEST(UbxParser, APayloadCutBetweenRunsContinuesInTheNext) {
  UbxParser parser;
  // 11 bytes are the header and 5 of the 20 payload bytes. The tail holds the other 15 and the
  // checksum, 17 bytes, and its offset counts from the tail's own start.
  const Bytes head(kNavClockFrame.begin(), kNavClockFrame.begin() + 11);
  const Bytes tail(kNavClockFrame.begin() + 11, kNavClockFrame.end());
  EXPECT_TRUE(FeedInRuns(parser, head).empty());
  EXPECT_EQ(parser.CurrentState(), State::ReadPayload);
  EXPECT_EQ(FeedInRuns(parser, tail),
            (std::vector<std::pair<Seen, std::size_t>>{{{0x01, 0x22, kNavClockPayload}, tail.size()}}));
}

TEST(UbxParser, ARunTakesTheLongestPayloadAndSyncBytesInIt) {
  Bytes payload(0x7FFF, 0xA5);
  payload[0] = 0xB5;
  payload[1] = 0x62;
  const Bytes frame = gps_test::Frame(0x01, 0x43, payload);
  UbxParser parser;
  EXPECT_EQ(FeedInRuns(parser, frame),
            (std::vector<std::pair<Seen, std::size_t>>{{{0x01, 0x43, payload}, frame.size()}}));
}

// FF abandons a frame as class, id or high length byte, but as the low byte it is an ordinary
// value, as in 0x00FF = 255.
TEST(UbxParser, LowLengthFFIsAccepted) {
  UbxParser parser;
  for (std::uint8_t b : Bytes{0xB5, 0x62, 0x01, 0x22, 0xFF}) (void)parser.Feed(b);
  EXPECT_EQ(parser.CurrentState(), State::ReadLengthHigh);
}

TEST(UbxParser, LongestLengthIsTaken) {
  const Bytes payload(0x7FFF, 0xA5);
  UbxParser parser;
  const auto seen = FeedAll(parser, gps_test::Frame(0x01, 0x43, payload));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].payload.size(), 0x7FFFu);
}

TEST(UbxParser, FrameCutByAStreamBreakContinuesWithTheNextBytes) {
  UbxParser parser;
  const Bytes head(kNavClockFrame.begin(), kNavClockFrame.begin() + 11);
  const Bytes tail(kNavClockFrame.begin() + 11, kNavClockFrame.end());
  EXPECT_TRUE(FeedAll(parser, head).empty());
  EXPECT_EQ(FeedAll(parser, tail), (std::vector<Seen>{{0x01, 0x22, kNavClockPayload}}));
}

// This payload reads like the start of a frame of class 01, id 07. Inside a payload the length
// alone decides where the data ends, so these 6 bytes must not start a new frame.
TEST(UbxParser, SyncBytesInsideAPayloadAreData) {
  const Bytes payload{0xB5, 0x62, 0x01, 0x07, 0x00, 0x00};
  UbxParser parser;
  EXPECT_EQ(FeedAll(parser, gps_test::Frame(0x01, 0x99, payload)),
            (std::vector<Seen>{{0x01, 0x99, payload}}));
}

}  // namespace
