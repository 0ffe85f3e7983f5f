/*
 * Runs the decode command inside the test process and compares what it prints, as JSON lines or as
 * text, with exact expectations. Recorded captures are held against golden files that lie beside
 * them; hand-built streams cover short payloads, clamping, corrupt lengths and impossible dates.
 * Decode runs the command on a file and expects success, and DecodeBytes puts a stream into a
 * temporary file first and also checks and removes the closing line with the message count. Tests
 * of standard input and of failures call cli::RunDecode themselves.
 */
#include "cli/decode_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gps/ubx_bytes.h"

namespace {

using gps_test::Bytes;
using gps_test::Frame;

// Without the environment variable the path is relative, so the tests then have to be started from
// the directory that holds tests/data.
std::filesystem::path TestData() {
  const char* dir = std::getenv("QUORVEL_TESTDATA");
  return dir != nullptr ? dir : "tests/data";
}

// A file that cannot be opened gives an empty string, not an error, which is why the golden test
// asserts that its text is not empty before comparing.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Decode(const std::filesystem::path& path, bool json = true) {
  std::ostringstream out, err;
  // EXPECT and not ASSERT, since an ASSERT can only be used in a function returning void. After a
  // wrong status the test is marked failed and goes on with whatever was printed.
  EXPECT_EQ(cli::RunDecode({path.string(), json}, std::cin, out, err), cli::kExitOk) << err.str();
  return out.str();
}

// Real captures against lines written by an independent reference decoder
// (tests/data/gps/decode_reference.py), a line for each frame of the four.
class RecordedCapture : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedCapture, DecodesAsTheGoldenFile) {
  const auto capture = TestData() / "gps" / GetParam();
  // The suffix is added to the full name: ublox-neo-f9v.ubx has its golden lines in
  // ublox-neo-f9v.ubx.decode.jsonl.
  const std::string golden = ReadText(capture.string() + ".decode.jsonl");
  ASSERT_FALSE(golden.empty());
  // The golden lines, then the end: as many messages as lines.
  const auto lines = static_cast<std::size_t>(std::count(golden.begin(), golden.end(), '\n'));
  EXPECT_EQ(Decode(capture), golden + R"({"ok":true,"messages":)" + std::to_string(lines) + "}\n");
}

INSTANTIATE_TEST_SUITE_P(Captures, RecordedCapture,
                         ::testing::Values("ublox-aek-4t.ubx", "ublox-zed-f9p-hp.ubx", "ublox-neo-f9v.ubx",
                                           "ublox8-uniqid-monhw.ubx", "pygpsdata-MIXED.log"),
                         [](const auto& row) {
                           // GoogleTest accepts letters, digits and underscores in a parameter's
                           // name, so ublox-aek-4t.ubx becomes ublox_aek_4t_ubx. Two captures
                           // whose names differ only in punctuation would collide.
                           std::string name = row.param;
                           for (char& c : name) {
                             // The cast matters for bytes above 0x7F: isalnum is undefined for a
                             // negative char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The parameterized tests are registered under Captures/RecordedCapture, so this plain suite of
// the same name does not mix two fixtures in one suite.
TEST(RecordedCapture, StandardInputDecodesAsTheFile) {
  const auto capture = TestData() / "gps" / "ublox-neo-f9v.ubx";
  std::istringstream in(ReadText(capture));
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunDecode({"-", true}, in, out, err), cli::kExitOk) << err.str();
  const std::string golden = ReadText(capture.string() + ".decode.jsonl");
  EXPECT_EQ(out.str().substr(0, golden.size()), golden);
  // rfind with position 0 can match at the start alone, so this is a test for a prefix. The count
  // that follows is left open here; the golden test pins it for the same capture.
  EXPECT_EQ(out.str().substr(golden.size()).rfind(R"({"ok":true,"messages":)", 0), 0u);
}

// A few lines checked by hand against the capture's bytes.
TEST(RecordedCapture, HandCheckedLines) {
  const std::string lines = Decode(TestData() / "gps" / "ublox-aek-4t.ubx");
  // NAV-TIMEUTC 2007-12-23 23:11:24, nano 5B BA F0 FF = -999,845 ns: more
  // than half a millisecond before the second, so no clock is set.
  EXPECT_EQ(lines.substr(0, lines.find('\n')), R"({"message":"NAV-TIMEUTC","clock_time":null})");
  // NAV-CLOCK clkD 8D FD FF FF = -627 ns/s, fAcc 5C 01 00 00 = 348 ps/s.
  EXPECT_NE(lines.find(R"({"message":"NAV-CLOCK","drift":-627,"accuracy":348,"drift_sent":-627})"),
            std::string::npos);
  // NAV-PVT: year E3 07, 04 16 15 13 14, valid 0x37, nano F1 0C FE FF
  // (negative: 0 ms), lon 5A 41 A0 65, lat 0A A5 A7 E4, height 32 72 00 00.
  const std::string pvt = Decode(TestData() / "gps" / "ublox-zed-f9p-hp.ubx");
  // The longitude bytes are 0x65A0415A = 1705001306 in units of 1e-7 degree, the latitude bytes
  // are -458775286 in the same unit, and the height 0x7232 is 29234 mm. The position line puts
  // latitude first, though the payload has longitude first.
  EXPECT_EQ(pvt.substr(0, pvt.find('\n')),
            R"({"message":"NAV-PVT","position":"Position: -45.8775286, 170.5001306, 29.234",)"
            R"("utc":"UTC: 2019.04.22 21:19:20",)"
            R"("map_url":"https://www.google.com/maps/search/?api=1&query=-45.8775286,170.5001306",)"
            R"("clock_time":"2019-04-22T21:19:20.000Z"})");
}

class DecodeStream : public ::testing::Test {
 protected:
  std::string DecodeBytes(const Bytes& bytes, bool json = true) {
    // One file per test: CTest runs the tests of this program side by side.
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ubx");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Decode opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string lines = Decode(path, json);
    // The text form is returned whole; the closing line handled below belongs to the JSON form.
    if (!json) return lines;
    // The messages' lines; the end line, which counts them, is checked and left out.
    const std::size_t end = lines.rfind('\n', lines.size() - 2) + 1;
    // `end` is where the last line starts: the search began just before the final newline. With no
    // message the closing line stands alone, rfind gives npos, and npos + 1 wraps to 0, so the
    // count is 0 and the returned text is empty.
    const auto count = static_cast<std::size_t>(std::count(lines.begin(), lines.begin() + end, '\n'));
    EXPECT_EQ(lines.substr(end), R"({"ok":true,"messages":)" + std::to_string(count) + "}\n");
    return lines.substr(0, end);
  }
};

// The needed length of NAV-SVINFO depends on its own content. Byte 4 announces 3 channels, so 8 +
// 3 * 12 = 44 bytes are needed and 20 are there; the empty payload lacks even the 8-byte head, so
// 8 is what it is told. All five frames go in one stream, which shows that decoding carries on
// after an ignored message.
TEST_F(DecodeStream, ShortPayloadsAreNamedAndIgnored) {
  Bytes stream = Frame(0x01, 0x07, Bytes(35, 0));
  for (const Bytes& frame :
       {Frame(0x01, 0x21, Bytes(19, 0)), Frame(0x01, 0x22, Bytes(4, 0)),
        Frame(0x01, 0x30, Bytes{0, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
        Frame(0x01, 0x30, Bytes{})}) {
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(DecodeBytes(stream), R"({"message":"NAV-PVT","ignored":"payload of 35 bytes, 36 needed"})"
                                 "\n"
                                 R"({"message":"NAV-TIMEUTC","ignored":"payload of 19 bytes, 20 needed"})"
                                 "\n"
                                 R"({"message":"NAV-CLOCK","ignored":"payload of 4 bytes, 20 needed"})"
                                 "\n"
                                 R"({"message":"NAV-SVINFO","ignored":"payload of 20 bytes, 44 needed"})"
                                 "\n"
                                 R"({"message":"NAV-SVINFO","ignored":"payload of 0 bytes, 8 needed"})"
                                 "\n");
}

// The new drift is compared unclamped with the last value sent. 9000 is sent as 7500; 7510 is 10
// away from that and is held back; 7530 is 30 away and is sent, clamped to 7500 again. Had 9000
// been remembered instead, 7510 would be 1490 away and would be sent.
TEST_F(DecodeStream, DriftSentFollowsTheClampedLastDrift) {
  Bytes stream;
  for (std::uint32_t drift : {9000u, 7510u, 7530u, static_cast<std::uint32_t>(-100)}) {
    Bytes payload(20, 0);
    // Offset 8 is the drift and offset 16 the accuracy. The -100 passes through as unsigned and
    // comes out as 9C FF FF FF, which the decoder has to read as signed.
    gps_test::Put(payload, 8, drift, 4);
    gps_test::Put(payload, 16, 10, 4);
    const Bytes frame = Frame(0x01, 0x22, payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(DecodeBytes(stream), R"({"message":"NAV-CLOCK","drift":9000,"accuracy":10,"drift_sent":7500})"
                                 "\n"
                                 R"({"message":"NAV-CLOCK","drift":7510,"accuracy":10,"drift_sent":null})"
                                 "\n"
                                 R"({"message":"NAV-CLOCK","drift":7530,"accuracy":10,"drift_sent":7500})"
                                 "\n"
                                 R"({"message":"NAV-CLOCK","drift":-100,"accuracy":10,"drift_sent":-100})"
                                 "\n");
}

// Read as signed 16-bit numbers, the lengths FF FF and 00 80 are -1 and -32768. Taken as 65535 and
// 32768 they would make a decoder wait for bytes that do not come and swallow the good frame
// behind them.
TEST_F(DecodeStream, NegativeLengthFrameIsDroppedAndTheNextOneTaken) {
  // B5 62 01 21 FF FF is what a corrupted stream can hold: no frame.
  Bytes stream{0xB5, 0x62, 0x01, 0x21, 0xFF, 0xFF, 0xB5, 0x62, 0x01, 0x21, 0x00, 0x80};
  // A count of 0 makes the 8-byte head a complete message, answered with an empty list of bars.
  const Bytes frame = Frame(0x01, 0x30, Bytes{0, 0, 0, 0, 0, 0, 0, 0});
  stream.insert(stream.end(), frame.begin(), frame.end());
  EXPECT_EQ(DecodeBytes(stream), "{\"message\":\"NAV-SVINFO\",\"bars\":[]}\n");
  EXPECT_EQ(DecodeBytes(stream, false), "NAV-SVINFO  0 bars:\n");
}

TEST_F(DecodeStream, AClockTimeIsPrintedOnlyForARealCalendarTime) {
  // NAV-PVT, valid 0x07: 2024-13-02 25:04:05, then 2024-02-29 03:04:05.
  Bytes stream;
  for (const auto [month, day, hour] : {std::array<std::uint8_t, 3>{13, 2, 25}, {2, 29, 3}}) {
    Bytes payload(92, 0);
    gps_test::Put(payload, 4, 2024, 2);
    payload[6] = month;
    payload[7] = day;
    payload[8] = hour;
    payload[9] = 4;
    payload[10] = 5;
    // The flags declare date and time valid, so the null expected for month 13 and hour 25 has to
    // come from the calendar check and not from the flags.
    payload[11] = 0x07;
    const Bytes frame = Frame(0x01, 0x07, payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // NAV-TIMEUTC, UTC valid, on the whole second: 65535-01-02 03:04:05.
  Bytes utc(20, 0);
  // The largest year the 16-bit field can hold. Month, day and time are ordinary and the
  // nanoseconds are zero, so the year is the one reason left for the null.
  gps_test::Put(utc, 12, 65535, 2);
  utc[14] = 1;
  utc[15] = 2;
  utc[16] = 3;
  utc[17] = 4;
  utc[18] = 5;
  utc[19] = 0x07;
  const Bytes frame = Frame(0x01, 0x21, utc);
  stream.insert(stream.end(), frame.begin(), frame.end());

  const std::string lines = DecodeBytes(stream);
  const std::string map = R"("map_url":"https://www.google.com/maps/search/?api=1&query=0,0",)";
  // The utc field repeats the impossible date as it was sent; clock_time is the field that turns
  // null. The zero payload bytes give the zero position and the 0,0 in the map link.
  EXPECT_EQ(lines, R"({"message":"NAV-PVT","position":"Position: 0.0000000, 0.0000000, 0.000",)"
                   R"("utc":"UTC: 2024.13.02 25:04:05",)" +
                       map +
                       R"("clock_time":null})"
                       "\n"
                       R"({"message":"NAV-PVT","position":"Position: 0.0000000, 0.0000000, 0.000",)"
                       R"("utc":"UTC: 2024.02.29 03:04:05",)" +
                       map +
                       R"("clock_time":"2024-02-29T03:04:05.000Z"})"
                       "\n"
                       R"({"message":"NAV-TIMEUTC","clock_time":null})"
                       "\n");
  // The two searches for absent text would also pass if the text form printed no clock at all. The
  // last one rules that out by finding the clock of the real date.
  const std::string text = DecodeBytes(stream, false);
  EXPECT_EQ(text.find("clock 2024-13"), std::string::npos) << text;
  EXPECT_EQ(text.find("clock 65535"), std::string::npos) << text;
  EXPECT_NE(text.find("clock 2024-02-29T03:04:05.000Z"), std::string::npos) << text;
}

TEST(DecodeCommand, AFileThatCannotBeReadFailsAndSaysWhy) {
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunDecode({"/nonexistent/capture.ubx", false}, std::cin, out, err), cli::kExitFailed);
  EXPECT_EQ(err.str(), "quorvel-cli decode: /nonexistent/capture.ubx: no such file\n");
  // Cleared so that the next comparison sees the second run's message alone. `out` is left as it
  // is, so the final check covers both runs.
  err.str("");
  // This device never reaches an end of file, so the refusal has to come before an attempt to read
  // it whole.
  EXPECT_EQ(cli::RunDecode({"/dev/zero", false}, std::cin, out, err), cli::kExitFailed);
  EXPECT_EQ(err.str(), "quorvel-cli decode: /dev/zero: is not a regular file\n");
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
