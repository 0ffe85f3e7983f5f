/*
 * Feeds recorded frames byte by byte to a UbxParser and turns the message it yields back into
 * bytes with AppendFrameBytes. The result must equal the input, sync bytes, length and checksum
 * included.
 */
#include "core/gps/ubx_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "gps/ubx_bytes.h"

namespace {

using gps_test::Bytes;

// Each frame through the parser, then back to bytes: the same bytes.
struct FrameCase {
  const char* name;
  Bytes frame;
};

const FrameCase kFrames[] = {
    // NAV-CLOCK exactly as an Antaris 4 receiver sent it (ublox-aek-4t).
    {"real NAV-CLOCK", {0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x0F, 0x14, 0xFA, 0x04, 0x24, 0xC1, 0xF0, 0xFF,
                        0x8D, 0xFD, 0xFF, 0xFF, 0x06, 0x00, 0x00, 0x00, 0x5C, 0x01, 0x00, 0x00, 0x17, 0x0B}},
    {"MON-VER poll, empty payload", {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}},
    {"ACK-ACK of CFG-MSG", {0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38}},
};

// Each frame gets a fresh parser and an empty buffer, so none depends on the one before. A frame
// the parser did not complete would leave the buffer empty and fail the comparison.
TEST(UbxFrame, FrameBytesAreTheBytesReceived) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    core::gps::UbxParser parser;
    Bytes out;
    for (const std::uint8_t byte : c.frame) {
      if (const auto message = parser.Feed(byte)) core::gps::AppendFrameBytes(*message, out);
    }
    EXPECT_EQ(out, c.frame);
  }
}

// The two bytes already in the buffer must survive, so that several frames can be collected in one
// buffer.
TEST(UbxFrame, AppendsAfterWhatIsThere) {
  core::gps::UbxParser parser;
  Bytes out{0x01, 0x02};
  for (const std::uint8_t byte : Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}) {
    if (const auto message = parser.Feed(byte)) core::gps::AppendFrameBytes(*message, out);
  }
  EXPECT_EQ(out, (Bytes{0x01, 0x02, 0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}));
}

}  // namespace
