// The pure translations of the hidapi backend, one table per behaviour.

#include "hid/hidapi/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// --- hidapi's int result to Transfer ----------------------------------------

struct ResultCase {
  std::string name;
  int result;
  std::size_t capacity;
  bool ok;
  std::size_t bytes;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

class TransferFromResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(TransferFromResult, KeepsRawAndJudgesFailure) {
  const ResultCase& c = GetParam();
  const hid::Transfer t = hid::hidapi::TransferFromResult(c.result, c.capacity);
  EXPECT_EQ(t.ok, c.ok);
  EXPECT_EQ(t.raw, c.result);
  EXPECT_EQ(t.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(HidResults, TransferFromResult,
                         ::testing::Values(ResultCase{"MinusOneFails", -1, 65, false, 0},
                                           ResultCase{"AnyNegativeFails", -5, 65, false, 0},
                                           ResultCase{"ZeroBytesIsNoReport", 0, 65, true, 0},
                                           ResultCase{"WholeFeatureReport", 65, 65, true, 65},
                                           ResultCase{"ShortRead", 41, 65, true, 41},
                                           ResultCase{"NeverMoreThanTheBuffer", 70, 65, true, 65}),
                         CaseName<ResultCase>);

// --- the report-ID byte of input reports -------------------------------------

struct InputCase {
  std::string name;
  Bytes delivered;  // what hid_read returned
  bool numbered;
  std::size_t slot;  // Lengths().input
  Bytes documented;  // the report as the design documents lay it out
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class PlaceInputReport : public ::testing::TestWithParam<InputCase> {};

TEST_P(PlaceInputReport, PutsTheIdByteFirst) {
  const InputCase& c = GetParam();
  Bytes slot(c.slot, 0xEE);
  EXPECT_EQ(hid::hidapi::PlaceInputReport(c.delivered, c.numbered, slot), c.slot);
  EXPECT_EQ(slot, c.documented);
}

INSTANTIATE_TEST_SUITE_P(
    HidReports, PlaceInputReport,
    ::testing::Values(
        // Unnumbered: byte k of the documented report is byte k-1 of hidapi's.
        InputCase{"UnnumberedGetsIdZero", {0x81, 0x42, 0xB5, 0x62}, false, 5, {0x00, 0x81, 0x42, 0xB5, 0x62}},
        // Numbered: hidapi keeps the ID in byte 0.
        InputCase{"NumberedKeepsItsId", {0x11, 0x01, 0x02}, true, 3, {0x11, 0x01, 0x02}},
        // A shorter report is zero-padded to the input length, as Windows does.
        InputCase{"ShortUnnumberedPadded", {0xAA, 0xBB}, false, 5, {0x00, 0xAA, 0xBB, 0x00, 0x00}},
        InputCase{"ShortNumberedPadded", {0x10, 0x05}, true, 4, {0x10, 0x05, 0x00, 0x00}},
        // Never more than the slot.
        InputCase{"LongerThanSlotCut", {0x01, 0x02, 0x03, 0x04}, false, 3, {0x00, 0x01, 0x02}},
        InputCase{"EmptySlot", {0x01}, false, 0, {}}),
    CaseName<InputCase>);

TEST(InputReadLength, AsksHidapiForOneByteLessWhenUnnumbered) {
  EXPECT_EQ(hid::hidapi::InputReadLength(65, false), 64u);
  EXPECT_EQ(hid::hidapi::InputReadLength(65, true), 65u);
  EXPECT_EQ(hid::hidapi::InputReadLength(0, false), 0u);
}

// --- the read loop of ReadInputReports ---------------------------------------

struct ReadCase {
  std::string name;
  bool numbered;
  std::size_t inputLength;  // Lengths().input
  std::size_t bufferSize;
  std::vector<Bytes> queued;  // reports as hid_read delivers them, oldest first
  int afterQueue;             // what a read returns once the queue is empty: 0, or -1 (device gone)
  bool ok;
  Bytes documented;  // the buffer's first `bytes` bytes
  int raw;
  std::size_t reads;  // calls made
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadQueuedInputReports : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadQueuedInputReports, ReadsWhileQueuedAndRoomForAWholeReport) {
  const ReadCase& c = GetParam();
  std::size_t next = 0;
  std::size_t reads = 0;
  const hid::hidapi::InputReadCall read = [&](std::uint8_t* data, std::size_t length) -> int {
    ++reads;
    EXPECT_EQ(length, hid::hidapi::InputReadLength(c.inputLength, c.numbered));
    if (next == c.queued.size()) return c.afterQueue;
    const Bytes& report = c.queued[next++];
    const std::size_t n = std::min(report.size(), length);  // hidraw cuts a report to the buffer
    std::copy_n(report.begin(), n, data);
    return static_cast<int>(n);
  };
  const hid::hidapi::ReportLayout layout{{c.inputLength, 65}, c.numbered, true};
  Bytes scratch(hid::hidapi::InputReadLength(c.inputLength, c.numbered), 0xEE);
  Bytes buffer(c.bufferSize, 0xEE);
  const hid::Transfer t = hid::hidapi::ReadQueuedInputReports(read, layout, scratch, buffer);
  EXPECT_EQ(t.ok, c.ok);
  EXPECT_EQ(t.raw, c.raw);
  ASSERT_EQ(t.bytes, c.documented.size());
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(t.bytes)), c.documented);
  EXPECT_EQ(reads, c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    HidLoops, ReadQueuedInputReports,
    ::testing::Values(
        ReadCase{"NoneQueuedIsZeroBytes", false, 4, 16, {}, 0, true, {}, 0, 1},
        ReadCase{"TwoUnnumberedReports",
                 false,
                 4,
                 16,
                 {{0x81, 0x01, 0x02}, {0x80, 0x03, 0x04}},
                 0,
                 true,
                 {0x00, 0x81, 0x01, 0x02, 0x00, 0x80, 0x03, 0x04},
                 0,
                 3},
        // Room for one report and a part: the second stays queued for the next call.
        ReadCase{"StopsWhenTheNextWouldNotFit",
                 false,
                 4,
                 7,
                 {{0x81, 0x01, 0x02}, {0x80, 0x03, 0x04}},
                 0,
                 true,
                 {0x00, 0x81, 0x01, 0x02},
                 3,
                 1},
        ReadCase{"ExactlyFullBuffer",
                 false,
                 4,
                 8,
                 {{0x81, 0x01, 0x02}, {0x80, 0x03, 0x04}, {0x7F, 0x05, 0x06}},
                 0,
                 true,
                 {0x00, 0x81, 0x01, 0x02, 0x00, 0x80, 0x03, 0x04},
                 3,
                 2},
        ReadCase{
            "BufferSmallerThanAReportReadsNothing", false, 4, 3, {{0x81, 0x01, 0x02}}, 0, true, {}, 0, 0},
        // Numbered reports of different sizes, each in a slot of the longest.
        ReadCase{"NumberedReportsPadded",
                 true,
                 4,
                 16,
                 {{0x10, 0xAA}, {0x11, 0xBB, 0xCC, 0xDD}},
                 0,
                 true,
                 {0x10, 0xAA, 0x00, 0x00, 0x11, 0xBB, 0xCC, 0xDD},
                 0,
                 3},
        ReadCase{"FailureFirst", false, 4, 16, {}, -1, false, {}, -1, 1},
        ReadCase{"FailureAfterAReport",
                 false,
                 4,
                 16,
                 {{0x81, 0x01, 0x02}},
                 -1,
                 false,
                 {0x00, 0x81, 0x01, 0x02},
                 -1,
                 2},
        ReadCase{"NoInputReportDeclared", false, 0, 16, {{0x01}}, 0, true, {}, 0, 0}),
    CaseName<ReadCase>);

// --- errno of hid_open_path ----------------------------------------------------

struct ErrnoCase {
  std::string name;
  int error;
  hid::OpenError expected;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const ErrnoCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenErrorFromErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(OpenErrorFromErrno, Maps) {
  EXPECT_EQ(hid::hidapi::OpenErrorFromErrno(GetParam().error), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(HidErrors, OpenErrorFromErrno,
                         ::testing::Values(ErrnoCase{"EACCES", EACCES, hid::OpenError::NoPermission},
                                           ErrnoCase{"EPERM", EPERM, hid::OpenError::NoPermission},
                                           ErrnoCase{"ENOENT", ENOENT, hid::OpenError::NotFound},
                                           ErrnoCase{"ENODEV", ENODEV, hid::OpenError::NotFound},
                                           ErrnoCase{"ENXIO", ENXIO, hid::OpenError::NotFound},
                                           ErrnoCase{"EBUSY", EBUSY, hid::OpenError::Failed},
                                           ErrnoCase{"EIO", EIO, hid::OpenError::Failed},
                                           ErrnoCase{"NoErrno", 0, hid::OpenError::Failed}),
                         CaseName<ErrnoCase>);

// --- wide strings to text ------------------------------------------------------

struct WideCase {
  std::string name;
  std::optional<std::wstring> units;  // nullopt: hidapi gave a null pointer
  std::string text;
  std::optional<std::string> serial;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const WideCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFromWide : public ::testing::TestWithParam<WideCase> {};

TEST_P(TextFromWide, FollowsTheStringRule) {
  const WideCase& c = GetParam();
  const wchar_t* units = c.units ? c.units->c_str() : nullptr;
  EXPECT_EQ(hid::hidapi::TextFromWide(units), c.text);
  EXPECT_EQ(hid::hidapi::SerialFromWide(units), c.serial);
}

const std::wstring kSixty(60, L'A');

INSTANTIATE_TEST_SUITE_P(
    HidStrings, TextFromWide,
    ::testing::Values(WideCase{"Plain", L"QV1234", "QV1234", "QV1234"},
                      WideCase{"Null", std::nullopt, "", std::nullopt},
                      WideCase{"EmptyIsNoSerial", L"", "", std::nullopt},
                      // Latin-1: the low byte of U+00E9 is 0xE9.
                      WideCase{"LowByteKept", L"Caf\u00e9", "Caf\xE9", "Caf\xE9"},
                      // U+0141 keeps its low byte 0x41 'A'.
                      WideCase{"HighByteDropped", L"\u0141B", "AB", "AB"},
                      // U+0100 has the low byte 0: the text ends there.
                      WideCase{"ZeroLowByteEnds", L"AB\u0100CD", "AB", "AB"},
                      WideCase{"ZeroLowByteFirstIsNoSerial", L"\u0100CD", "", std::nullopt},
                      WideCase{"AtMostFifty", kSixty, std::string(50, 'A'), std::string(50, 'A')}),
    CaseName<WideCase>);

struct MessageCase {
  const char* name;
  std::wstring units;
  std::string text;
};

class MessageFromWide : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageFromWide, IsOneLineOfPrintableText) {
  EXPECT_EQ(hid::hidapi::MessageFromWide(GetParam().units.c_str()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    HidErrors, MessageFromWide,
    ::testing::Values(
        // Longer than a device string's 50 units: kept whole.
        MessageCase{"Long", L"resolve DLL functions: (0x0000007F) Procedure not found  ",
                    "resolve DLL functions: (0x0000007F) Procedure not found"},
        MessageCase{"LineBreaksAndControls", L"Access denied\r\n\x1B[2J", "Access denied???[2J"},
        MessageCase{"NotAscii", L"Ger\u00e4t \u65e5", "Ger?t ?"}, MessageCase{"Empty", L"", ""},
        MessageCase{"BoundedAt512Units", std::wstring(600, L'x'), std::string(512, 'x')}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MessageFromWide, NullIsEmpty) {
  EXPECT_EQ(hid::hidapi::MessageFromWide(nullptr), "");
}

TEST(TextFromWide, StopsAtTheBufferEndOfAnUnterminatedString) {
  // Three units and no terminator: nothing past them is read.
  const wchar_t units[3] = {L'S', L'N', L'1'};
  EXPECT_EQ(hid::hidapi::TextFromWide(units, 3), "SN1");
  EXPECT_EQ(hid::hidapi::SerialFromWide(units, 3), std::optional<std::string>("SN1"));
}

// --- the sysfs file of a hidraw node's descriptor -------------------------------

struct SysfsCase {
  std::string name;
  std::string devicePath;
  std::optional<std::string> sysfsPath;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const SysfsCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportDescriptorSysfsPath : public ::testing::TestWithParam<SysfsCase> {};

TEST_P(ReportDescriptorSysfsPath, Maps) {
  EXPECT_EQ(hid::hidapi::ReportDescriptorSysfsPath(GetParam().devicePath), GetParam().sysfsPath);
}

INSTANTIATE_TEST_SUITE_P(
    HidPaths, ReportDescriptorSysfsPath,
    ::testing::Values(
        SysfsCase{"Hidraw0", "/dev/hidraw0", "/sys/class/hidraw/hidraw0/device/report_descriptor"},
        SysfsCase{"Hidraw12", "/dev/hidraw12", "/sys/class/hidraw/hidraw12/device/report_descriptor"},
        SysfsCase{"NoNumber", "/dev/hidraw", std::nullopt},
        SysfsCase{"NotANumber", "/dev/hidrawX", std::nullopt},
        SysfsCase{"TrailingPath", "/dev/hidraw1/../../etc", std::nullopt},
        SysfsCase{"OtherNode", "/dev/ttyUSB0", std::nullopt},
        SysfsCase{"LibusbPath", "1-2:1.0", std::nullopt},
        SysfsCase{"WindowsPath", "\\\\?\\hid#vid_046d&pid_c52f&mi_01&col01#8&28ca146b&0&0000", std::nullopt},
        SysfsCase{"Empty", "", std::nullopt}),
    CaseName<SysfsCase>);

// --- lengths of an opened interface ---------------------------------------------

TEST(ReportLayoutFromDescriptor, TakesTheParsedLengths) {
  // The first collection of hidapi's 046D_C52F_0001_000C_real.rpt_desc:
  // report ID 3, two 16-bit fields.
  const Bytes descriptor = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x10, 0x95, 0x02, 0x15,
                            0x01, 0x26, 0x8C, 0x02, 0x19, 0x01, 0x2A, 0x8C, 0x02, 0x81, 0x00, 0xC0};
  const auto layout = hid::hidapi::ReportLayoutFromDescriptor(std::span<const std::uint8_t>(descriptor));
  EXPECT_TRUE(layout.fromDescriptor);
  EXPECT_TRUE(layout.numberedReports);
  EXPECT_EQ(layout.lengths.input, 5u);
  EXPECT_EQ(layout.lengths.feature, 0u);
}

TEST(ReportLayoutFromDescriptor, FallsBackTo65WhenUnreadableOrMalformed) {
  const Bytes truncated = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1};
  for (const auto& layout :
       {hid::hidapi::ReportLayoutFromDescriptor(std::nullopt),
        hid::hidapi::ReportLayoutFromDescriptor(std::span<const std::uint8_t>(truncated))}) {
    EXPECT_FALSE(layout.fromDescriptor);
    EXPECT_FALSE(layout.numberedReports);
    EXPECT_EQ(layout.lengths.input, 65u);
    EXPECT_EQ(layout.lengths.feature, 65u);
  }
}

// --- enumeration order -----------------------------------------------------------

struct OrderCase {
  std::string name;
  std::vector<std::string> listed;    // as hidapi listed them
  std::vector<std::string> expected;  // as the Bus lists them
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class InEnumerationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(InEnumerationOrder, SortsNumbersNumerically) {
  const OrderCase& c = GetParam();
  std::vector<hid::DeviceInfo> interfaces;
  for (const auto& path : c.listed)
    interfaces.push_back(hid::DeviceInfo{path, 0, 0, 0, std::nullopt, "", ""});
  std::vector<std::string> paths;
  for (const auto& info : hid::hidapi::InEnumerationOrder(interfaces)) paths.push_back(info.path);
  EXPECT_EQ(paths, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    HidOrders, InEnumerationOrder,
    ::testing::Values(
        OrderCase{"Hidraw2BeforeHidraw10",
                  {"/dev/hidraw10", "/dev/hidraw2", "/dev/hidraw1", "/dev/hidraw0"},
                  {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw10"}},
        OrderCase{"AlreadySorted", {"/dev/hidraw0", "/dev/hidraw1"}, {"/dev/hidraw0", "/dev/hidraw1"}},
        OrderCase{"SamePathListedOnce",
                  {"/dev/hidraw3", "/dev/hidraw1", "/dev/hidraw3"},
                  {"/dev/hidraw1", "/dev/hidraw3"}},
        OrderCase{"SeveralNumbers", {"1-10:1.0", "1-2:1.10", "1-2:1.2"}, {"1-2:1.2", "1-2:1.10", "1-10:1.0"}},
        OrderCase{
            "LeadingZerosStillStrict", {"/dev/hidraw1", "/dev/hidraw01"}, {"/dev/hidraw01", "/dev/hidraw1"}},
        OrderCase{"Empty", {}, {}}),
    CaseName<OrderCase>);

TEST(InEnumerationOrder, KeepsTheFirstEntryOfARepeatedPath) {
  // hidraw lists one entry per top-level usage of a node.
  std::vector<hid::DeviceInfo> interfaces = {
      {"/dev/hidraw4", 0x1209, 0x0001, 0x0118, "A1", "first", "usage 1"},
      {"/dev/hidraw4", 0x1209, 0x0001, 0x0118, "A1", "second", "usage 2"},
  };
  const auto listed = hid::hidapi::InEnumerationOrder(interfaces);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].manufacturer, "first");
}

struct LessCase {
  std::string name;
  std::string a;
  std::string b;
  bool less;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const LessCase& c, std::ostream* os) {
  *os << c.name;
}

class PathLess : public ::testing::TestWithParam<LessCase> {};

TEST_P(PathLess, Compares) {
  EXPECT_EQ(hid::hidapi::PathLess(GetParam().a, GetParam().b), GetParam().less);
}

INSTANTIATE_TEST_SUITE_P(HidPairs, PathLess,
                         ::testing::Values(LessCase{"TwoBeforeTen", "/dev/hidraw2", "/dev/hidraw10", true},
                                           LessCase{"TenAfterTwo", "/dev/hidraw10", "/dev/hidraw2", false},
                                           LessCase{"EqualIsNotLess", "/dev/hidraw3", "/dev/hidraw3", false},
                                           LessCase{"PrefixFirst", "/dev/hidraw", "/dev/hidraw0", true},
                                           LessCase{"DigitBeforeLetter", "/dev/a", "/dev/1", false},
                                           LessCase{"HugeNumbers", "x99999999999999999999",
                                                    "x100000000000000000000", true}),
                         CaseName<LessCase>);

}  // namespace
