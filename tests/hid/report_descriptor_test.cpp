// The report-descriptor parser on real descriptors. Each expected length is the
// report's size as its source documents it, plus the report-ID byte (which the
// Windows capabilities count even when the descriptor declares no report IDs).

#include "hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// HID 1.11, Appendix B.1 and E.6: the boot-protocol keyboard. Input report of
// 8 bytes (modifiers, reserved, six key codes), output report of 1 byte (LEDs).
const Bytes kBootKeyboard = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x06,  // Usage (Keyboard)
    0xA1, 0x01,  // Collection (Application)
    0x05, 0x07,  //   Usage Page (Key Codes)
    0x19, 0xE0,  //   Usage Minimum (224)
    0x29, 0xE7,  //   Usage Maximum (231)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x01,  //   Logical Maximum (1)
    0x75, 0x01,  //   Report Size (1)
    0x95, 0x08,  //   Report Count (8)
    0x81, 0x02,  //   Input (Data, Variable, Absolute): modifier byte
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x08,  //   Report Size (8)
    0x81, 0x01,  //   Input (Constant): reserved byte
    0x95, 0x05,  //   Report Count (5)
    0x75, 0x01,  //   Report Size (1)
    0x05, 0x08,  //   Usage Page (LEDs)
    0x19, 0x01,  //   Usage Minimum (1)
    0x29, 0x05,  //   Usage Maximum (5)
    0x91, 0x02,  //   Output (Data, Variable, Absolute): LEDs
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x03,  //   Report Size (3)
    0x91, 0x01,  //   Output (Constant): LED padding
    0x95, 0x06,  //   Report Count (6)
    0x75, 0x08,  //   Report Size (8)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x65,  //   Logical Maximum (101)
    0x05, 0x07,  //   Usage Page (Key Codes)
    0x19, 0x00,  //   Usage Minimum (0)
    0x29, 0x65,  //   Usage Maximum (101)
    0x81, 0x00,  //   Input (Data, Array): key codes
    0xC0,        // End Collection
};

// HID 1.11, Appendix B.2 and E.10: the boot-protocol mouse. Input report of
// 3 bytes (three buttons and 5 padding bits, X, Y).
const Bytes kBootMouse = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x02,  // Usage (Mouse)
    0xA1, 0x01,  // Collection (Application)
    0x09, 0x01,  //   Usage (Pointer)
    0xA1, 0x00,  //   Collection (Physical)
    0x05, 0x09,  //     Usage Page (Buttons)
    0x19, 0x01,  //     Usage Minimum (1)
    0x29, 0x03,  //     Usage Maximum (3)
    0x15, 0x00,  //     Logical Minimum (0)
    0x25, 0x01,  //     Logical Maximum (1)
    0x95, 0x03,  //     Report Count (3)
    0x75, 0x01,  //     Report Size (1)
    0x81, 0x02,  //     Input (Data, Variable, Absolute): buttons
    0x95, 0x01,  //     Report Count (1)
    0x75, 0x05,  //     Report Size (5)
    0x81, 0x01,  //     Input (Constant): padding
    0x05, 0x01,  //     Usage Page (Generic Desktop)
    0x09, 0x30,  //     Usage (X)
    0x09, 0x31,  //     Usage (Y)
    0x15, 0x81,  //     Logical Minimum (-127)
    0x25, 0x7F,  //     Logical Maximum (127)
    0x75, 0x08,  //     Report Size (8)
    0x95, 0x02,  //     Report Count (2)
    0x81, 0x06,  //     Input (Data, Variable, Relative): X, Y
    0xC0,        //   End Collection
    0xC0,        // End Collection
};

// Written for this test in the common form of vendor-defined USB HID devices
// such as the clock (64-byte reports, no report IDs), e.g. the "custom HID"
// demos of microcontroller USB stacks, with input, output and feature report.
// The design documents' FeatureReportByteLength of such a device is 65.
const Bytes kVendor64 = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0x09, 0x01,        //   Usage (1)
    0xB1, 0x02,        //   Feature (Data, Variable, Absolute)
    0xC0,              // End Collection
};

// A real device: the Logitech USB Receiver 046D:C52F, interface 1, first
// top-level collection (consumer control), as recorded in hidapi's
// windows/test/046D_C52F_0001_000C_real.rpt_desc. The Windows capabilities
// recorded beside it (046D_C52F_0001_000C.pp_data) give an input
// ReportByteLength of 5: report ID 3 with two 16-bit fields.
const Bytes kLogitechConsumer = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x02,        //   Report Count (2)
    0x15, 0x01,        //   Logical Minimum (1)
    0x26, 0x8C, 0x02,  //   Logical Maximum (652)
    0x19, 0x01,        //   Usage Minimum (1)
    0x2A, 0x8C, 0x02,  //   Usage Maximum (652)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0xC0,              // End Collection
};

// Several report IDs of different sizes: the HID++ descriptor that the Linux
// kernel's drivers/hid/hid-logitech-dj.c (hidpp_descriptor) gives the HID++
// interface of a Logitech receiver. Reports 0x10 (6 data bytes), 0x11 (19),
// 0x20 (14) and 0x21 (31), each as input and output. The Windows capabilities
// of the real receiver's 0x11 collection (hidapi's
// windows/test/046D_C52F_0002_FF00.pp_data) give 20 bytes for it.
const Bytes kHidpp = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x10,        //   Report ID (0x10): short HID++ report
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x06,        //   Report Count (6)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x00,        //   Output (Data, Array, Absolute)
    0xC0,              // End Collection
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x02,        // Usage (2)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x11,        //   Report ID (0x11): long HID++ report
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x13,        //   Report Count (19)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x09, 0x02,        //   Usage (2)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0x09, 0x02,        //   Usage (2)
    0x91, 0x00,        //   Output (Data, Array, Absolute)
    0xC0,              // End Collection
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x04,        // Usage (4)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x20,        //   Report ID (0x20)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x0E,        //   Report Count (14)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x09, 0x41,        //   Usage (0x41)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0x09, 0x41,        //   Usage (0x41)
    0x91, 0x00,        //   Output (Data, Array, Absolute)
    0x85, 0x21,        //   Report ID (0x21)
    0x95, 0x1F,        //   Report Count (31)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x09, 0x42,        //   Usage (0x42)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0x09, 0x42,        //   Usage (0x42)
    0x91, 0x00,        //   Output (Data, Array, Absolute)
    0xC0,              // End Collection
};

// Written for this test: feature reports under two IDs of different sizes,
// Push and Pop around report 2 (Pop must restore the report ID, size and
// count), and a long item (HID 1.11, 6.2.2.3), which is skipped.
//   report 1: feature 7 bytes, input 7 bytes  -> 8 and 8
//   report 2: feature 63 bytes, input 3 + 5 bits -> 64 and 2
const Bytes kFeatureIdsPushPop = {
    0x06, 0x00, 0xFF,                    // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,                          // Usage (1)
    0xA1, 0x01,                          // Collection (Application)
    0x75, 0x08,                          //   Report Size (8)
    0x85, 0x01,                          //   Report ID (1)
    0x95, 0x07,                          //   Report Count (7)
    0x09, 0x01,                          //   Usage (1)
    0xB1, 0x02,                          //   Feature: report 1, 56 bits
    0xA4,                                //   Push (ID 1, size 8, count 7)
    0x85, 0x02,                          //   Report ID (2)
    0x95, 0x3F,                          //   Report Count (63)
    0x09, 0x02,                          //   Usage (2)
    0xB1, 0x02,                          //   Feature: report 2, 504 bits
    0xFE, 0x03, 0x10, 0xB1, 0x02, 0xC0,  //   long item, 3 data bytes that look like items
    0x75, 0x01,                          //   Report Size (1)
    0x95, 0x03,                          //   Report Count (3)
    0x09, 0x03,                          //   Usage (3)
    0x81, 0x02,                          //   Input: report 2, 3 bits
    0x75, 0x05,                          //   Report Size (5)
    0x95, 0x01,                          //   Report Count (1)
    0x81, 0x03,                          //   Input (Constant): report 2, 5 bits
    0xB4,                                //   Pop (ID 1, size 8, count 7)
    0x09, 0x04,                          //   Usage (4)
    0x81, 0x02,                          //   Input: report 1, 56 bits
    0xC0,                                // End Collection
};

Bytes FirstBytes(const Bytes& bytes, std::size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

struct ParseCase {
  std::string name;
  Bytes descriptor;
  std::size_t input;
  std::size_t output;
  std::size_t feature;
  bool numbered;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParsesDescriptor : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesDescriptor, GivesLengthsCountingTheIdByte) {
  const ParseCase& c = GetParam();
  // The bytes live in a vector of their exact size, so a read past the end
  // is a sanitizer finding.
  const auto summary = hid::ParseReportDescriptor(c.descriptor);
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(summary->lengths.input, c.input);
  EXPECT_EQ(summary->output, c.output);
  EXPECT_EQ(summary->lengths.feature, c.feature);
  EXPECT_EQ(summary->numberedReports, c.numbered);

  const auto lengths = hid::ReportLengthsFromDescriptor(c.descriptor);
  ASSERT_TRUE(lengths.has_value());
  EXPECT_EQ(lengths->input, c.input);
  EXPECT_EQ(lengths->feature, c.feature);
}

INSTANTIATE_TEST_SUITE_P(
    HidRealDescriptors, ParsesDescriptor,
    ::testing::Values(ParseCase{"BootKeyboard", kBootKeyboard, 9, 2, 0, false},
                      ParseCase{"BootMouse", kBootMouse, 4, 0, 0, false},
                      ParseCase{"Vendor64NoReportIds", kVendor64, 65, 65, 65, false},
                      ParseCase{"LogitechConsumerReportId3", kLogitechConsumer, 5, 0, 0, true},
                      ParseCase{"HidppSeveralReportIds", kHidpp, 32, 32, 0, true},
                      ParseCase{"FeatureIdsPushPopLongItem", kFeatureIdsPushPop, 8, 0, 64, true},
                      // Globals alone declare no report.
                      ParseCase{"NoMainItems", {0x05, 0x01, 0x75, 0x08, 0x95, 0x40}, 0, 0, 0, false},
                      // A 4-byte Report Count (0x97) and a Feature item without data (0xB0):
                      // two Feature items of 2 x 8 bits, 4 bytes.
                      ParseCase{"FourByteAndEmptyData",
                                {0x75, 0x08, 0x97, 0x02, 0x00, 0x00, 0x00, 0xB0, 0xB1, 0x02},
                                0,
                                0,
                                5,
                                false}),
    CaseName<ParseCase>);

struct MalformedCase {
  std::string name;
  Bytes descriptor;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class RejectsDescriptor : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RejectsDescriptor, WithoutReadingPastTheEnd) {
  const MalformedCase& c = GetParam();
  EXPECT_FALSE(hid::ParseReportDescriptor(c.descriptor).has_value());
  EXPECT_FALSE(hid::ReportLengthsFromDescriptor(c.descriptor).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    HidMalformed, RejectsDescriptor,
    ::testing::Values(
        MalformedCase{"Empty", {}},
        // Cut after the prefix 0x81 of the modifier Input item: its data byte is missing.
        MalformedCase{"KeyboardCutInsideItem", FirstBytes(kBootKeyboard, 21)},
        // Cut before the final End Collection.
        MalformedCase{"KeyboardCutBeforeEnd", FirstBytes(kBootKeyboard, kBootKeyboard.size() - 1)},
        MalformedCase{"VendorCutInsideTwoByteItem", FirstBytes(kVendor64, 10)},
        MalformedCase{"FourByteItemShort", {0x27, 0xFF, 0xFF}}, MalformedCase{"LongItemPrefixOnly", {0xFE}},
        MalformedCase{"LongItemNoTag", {0xFE, 0x01}},
        MalformedCase{"LongItemDataShort", {0xFE, 0x05, 0x10, 0x01, 0x02}},
        MalformedCase{"EndCollectionWithoutCollection", {0xC0}},
        MalformedCase{"PopWithoutPush", {0xA4, 0xB4, 0xB4}},
        MalformedCase{"ReportIdZero", {0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        MalformedCase{"ReportIdAbove255", {0x86, 0x00, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        // 2^32 - 1 fields of 2^32 - 1 bits: far beyond a 16-bit report length.
        MalformedCase{"ReportTooLong",
                      {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02}},
        // 65,535 bytes with the ID byte is the most the caps can hold; one more is too long.
        MalformedCase{"ReportOneByteTooLong", {0x75, 0x08, 0x96, 0xFF, 0xFF, 0xB1, 0x02}}),
    CaseName<MalformedCase>);

TEST(ReportDescriptor, LongestReportThatFitsTheCaps) {
  // 65,534 data bytes under report ID 0: 65,535 with the ID byte.
  const Bytes descriptor = {0x75, 0x08, 0x96, 0xFE, 0xFF, 0xB1, 0x02};
  const auto lengths = hid::ReportLengthsFromDescriptor(descriptor);
  ASSERT_TRUE(lengths.has_value());
  EXPECT_EQ(lengths->feature, 65535u);
}

}  // namespace
