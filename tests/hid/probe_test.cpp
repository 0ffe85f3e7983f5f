// The probe walk of hid/probe.cpp (the configuration program's and the
// updater's FindTheHid) against a tiny fake hid::Bus.

#include "hid/probe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Identities chosen for these tests.
constexpr std::uint16_t kVendor = 0x1209;
// The two products share kVendor, so only the product ID tells application from bootloader. A walk
// that compared the vendor alone would fail the cases that use 0x0003 or the wrong mode.
constexpr std::uint16_t kApplicationProduct = 0x0001;
constexpr std::uint16_t kBootloaderProduct = 0x0002;
constexpr std::uint16_t kOtherVendor = 0x046D;  // another maker
constexpr hid::UsbIdentity kApplication{kVendor, kApplicationProduct};
constexpr hid::UsbIdentity kBootloader{kVendor, kBootloaderProduct};
// Holds the application identity first and the bootloader identity second. The updater walk
// accepts either, while the configuration program's walk gets kApplication alone.
constexpr hid::UpdaterIdentities kUpdater{kApplication, kBootloader};

// A device that carries nothing but the path it was opened from, which lets a test see which
// interface the walk handed back. The transfers return a default Transfer and the strings return
// none, so a walk that took the serial number from the opened device instead of the enumerated
// DeviceInfo would find no match here.
class FakeDevice final : public hid::Device {
 public:
  explicit FakeDevice(std::string path) : m_path(std::move(path)) {}
  const std::string& Path() const { return m_path; }

  hid::Transfer SendFeatureReport(std::span<const std::uint8_t>) override { return {}; }
  hid::Transfer GetFeatureReport(std::span<std::uint8_t>) override { return {}; }
  hid::Transfer ReadInputReports(std::span<std::uint8_t>) override { return {}; }
  std::optional<std::string> ManufacturerString() override { return std::nullopt; }
  std::optional<std::string> ProductString() override { return std::nullopt; }
  std::optional<std::string> SerialNumberString() override { return std::nullopt; }
  // 64 data bytes plus the report-ID byte. No expectation in these walks depends on the value.
  hid::ReportLengths Lengths() const override { return {65, 65}; }

 private:
  std::string m_path;
};

// One interface of the fake bus and how opening it ends.
struct FakeInterface {
  hid::DeviceInfo info;
  // The defaults describe an interface that opens without trouble, so a case spells out an error
  // only where the open has to fail.
  hid::OpenError openError = hid::OpenError::None;
  // The platform's own error code, an errno value in these cases. It is handed through Open
  // unchanged so that a case can check that the walk reports the code as well as the category.
  std::int32_t raw = 0;
};

// Builds one row of the fake bus. A serial of std::nullopt (the device has none) and one of "" (an
// empty string) stay distinct, because the cases check that neither one can be selected.
FakeInterface Interface(std::string path, std::uint16_t vendor, std::uint16_t product,
                        std::optional<std::string> serial, hid::OpenError error = hid::OpenError::None,
                        std::int32_t raw = 0) {
  // The initialisers follow the member order of hid::DeviceInfo and FakeInterface. The version
  // number and the two text strings are the same for every interface, so they cannot be what makes
  // a walk pick one over another.
  return {hid::DeviceInfo{std::move(path), vendor, product, 0x0118, std::move(serial), "Maker", "Product"},
          error, raw};
}

// A bus with a fixed list of interfaces and a log of open attempts. The walk reads the list
// through Enumerate, then calls Open by path, and the test compares the log afterwards.
// Enumerating leaves no trace in the log, so an expected list of {} means that no interface was
// opened at all.
class FakeBus final : public hid::Bus {
 public:
  explicit FakeBus(std::vector<FakeInterface> interfaces) : m_interfaces(std::move(interfaces)) {}

  // Keeps the order in which the case lists its interfaces. The expectations about the first match
  // rest on this, since nothing is sorted here.
  std::vector<hid::DeviceInfo> Enumerate() override {
    std::vector<hid::DeviceInfo> infos;
    for (const auto& i : m_interfaces) infos.push_back(i.info);
    return infos;
  }

  hid::OpenResult Open(const std::string& path) override {
    // Logged before the lookup, so failed attempts count too. FailedOpenSkippedAndTheWalkGoesOn
    // needs this: it expects both /dev/hidraw0, which fails, and /dev/hidraw1.
    m_opened.push_back(path);
    for (const auto& i : m_interfaces) {
      // The first entry with the path decides the outcome, so paths within one case have to differ
      // for a later entry to be reachable.
      if (i.info.path != path) continue;
      hid::OpenResult result;
      result.error = i.openError;
      result.raw = i.raw;
      // A device is created only for a successful open; a failed one carries just the error and
      // its raw code.
      if (i.openError == hid::OpenError::None) result.device = std::make_unique<FakeDevice>(path);
      return result;
    }
    // A path that is not on the list answers like a node that does not exist.
    return {nullptr, hid::OpenError::NotFound, ENOENT};
  }

  // Every path Open was called with, in order.
  const std::vector<std::string>& Opened() const { return m_opened; }

 private:
  std::vector<FakeInterface> m_interfaces;
  std::vector<std::string> m_opened;
};

// One row of either walk table. Rows are filled by position, so a reordered or inserted member has
// to be matched in both tables. Where result is empty, error and raw describe the failure to
// report; where it holds a path, they are None and 0.
struct WalkCase {
  std::string name;
  std::vector<FakeInterface> interfaces;  // in enumeration order
  std::string serial;                     // OpenBySerial only
  std::vector<std::string> opened;        // the paths the walk opens, in order
  std::optional<std::string> result;      // the path of the device handed back
  hid::OpenError error;
  std::int32_t raw;
};

// Test names and failure messages show the case name, not its bytes.
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

// Shared by both walk tests and called once the walk is over, when the log is complete. It checks
// the attempts, the device handed back and the reported error together, so a walk that finds the
// right device but opens others on the way still fails.
void ExpectWalk(const WalkCase& c, FakeBus& bus, const hid::ProbeResult& probe) {
  EXPECT_EQ(bus.Opened(), c.opened);
  if (c.result) {
    // Ends this helper at once if there is no device, because the next line dereferences it.
    ASSERT_NE(probe.device, nullptr);
    // The cast holds because FakeBus::Open creates no other type of device.
    EXPECT_EQ(static_cast<const FakeDevice&>(*probe.device).Path(), *c.result);
    // The info must belong to the interface that was opened, not to an earlier one that failed or
    // was skipped.
    EXPECT_EQ(probe.info.path, *c.result);
  } else {
    EXPECT_EQ(probe.device, nullptr);
  }
  // Checked on success as well: after an EIO on the first interface and a good open on the second,
  // the result must be None and 0, with nothing left of the earlier failure.
  EXPECT_EQ(probe.error, c.error);
  EXPECT_EQ(probe.raw, c.raw);
}

// GoogleTest builds the test name from this, so a case name may hold only letters, digits and
// underscores and must be unique within its table. The same name may appear in both tables.
std::string CaseName(const ::testing::TestParamInfo<WalkCase>& param) {
  return param.param.name;
}

// --- the configuration program: match by identity and serial number ---------

class OpenBySerial : public ::testing::TestWithParam<WalkCase> {};

TEST_P(OpenBySerial, OpensTheFirstMatchOnly) {
  const WalkCase& c = GetParam();
  // Each case gets its own bus with a copy of the interfaces and an empty log.
  FakeBus bus(c.interfaces);
  const hid::ProbeResult probe = hid::OpenBySerial(bus, kApplication, c.serial);
  ExpectWalk(c, bus, probe);
}

using E = hid::OpenError;

// The raw code separates two kinds of NotFound: 0 when no interface matched, so nothing was
// opened, and ENOENT when a match was listed but had gone by the time it was opened. With several
// failures the permission error wins: EACCES on hidraw0 followed by EIO on hidraw1 is reported as
// NoPermission with EACCES, though both were tried.
INSTANTIATE_TEST_SUITE_P(
    HidWalks, OpenBySerial,
    ::testing::Values(
        WalkCase{"FirstMatchWins",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001"),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0002"),
                  Interface("/dev/hidraw2", kVendor, kApplicationProduct, "QV0002")},
                 "QV0002",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"SameSerialTwiceOpensTheFirst",
                 {Interface("/dev/hidraw3", kVendor, kApplicationProduct, "QV0001"),
                  Interface("/dev/hidraw5", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw3"},
                 "/dev/hidraw3",
                 E::None,
                 0},
        WalkCase{"ForeignVendorSkipped",
                 {Interface("/dev/hidraw0", kOtherVendor, kApplicationProduct, "QV0001"),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"ForeignProductSkipped",
                 {Interface("/dev/hidraw0", kVendor, 0x0003, "QV0001"),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"BootloaderIsNotTheApplication",
                 {Interface("/dev/hidraw0", kVendor, kBootloaderProduct, "QV0001")},
                 "QV0001",
                 {},
                 std::nullopt,
                 E::NotFound,
                 0},
        WalkCase{"SerialLessSkipped",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, std::nullopt),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        // An empty selection matches neither a serial-less interface nor an
        // empty serial string (which a bus should have turned into none).
        WalkCase{"EmptySerialNeverMatches",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, std::nullopt),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "")},
                 "",
                 {},
                 std::nullopt,
                 E::NotFound,
                 0},
        WalkCase{"SerialComparedExactly",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "qv0001"),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001 ")},
                 "QV0001",
                 {},
                 std::nullopt,
                 E::NotFound,
                 0},
        WalkCase{"OnlyTheMatchingInterfaceOpened",
                 {Interface("/dev/hidraw0", kOtherVendor, 0x4321, std::nullopt),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0002"),
                  Interface("/dev/hidraw2", kVendor, kApplicationProduct, "QV0001"),
                  Interface("/dev/hidraw3", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw2"},
                 "/dev/hidraw2",
                 E::None,
                 0},
        WalkCase{"PermissionFailureReported",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001", E::NoPermission, EACCES)},
                 "QV0001",
                 {"/dev/hidraw0"},
                 std::nullopt,
                 E::NoPermission,
                 EACCES},
        WalkCase{"FailedOpenSkippedAndTheWalkGoesOn",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001", E::Failed, EIO),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001")},
                 "QV0001",
                 {"/dev/hidraw0", "/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"PermissionKeptOverALaterFailure",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001", E::NoPermission, EACCES),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001", E::Failed, EIO)},
                 "QV0001",
                 {"/dev/hidraw0", "/dev/hidraw1"},
                 std::nullopt,
                 E::NoPermission,
                 EACCES},
        WalkCase{"GoneSinceListed",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001", E::NotFound, ENOENT)},
                 "QV0001",
                 {"/dev/hidraw0"},
                 std::nullopt,
                 E::NotFound,
                 ENOENT},
        WalkCase{"NothingAttached", {}, "QV0001", {}, std::nullopt, E::NotFound, 0}),
    CaseName);

// --- the updater: application or bootloader identity, no serial number ------

class OpenFirstUpdaterMatch : public ::testing::TestWithParam<WalkCase> {};

TEST_P(OpenFirstUpdaterMatch, OpensTheFirstDeviceInEitherMode) {
  const WalkCase& c = GetParam();
  FakeBus bus(c.interfaces);
  // Takes no serial number, which is why the serial column of this table is "" throughout.
  const hid::ProbeResult probe = hid::OpenFirstUpdaterMatch(bus, kUpdater);
  ExpectWalk(c, bus, probe);
}

// Enumeration order decides between the modes: in FirstOfTwoDevices the application on hidraw0 is
// taken and the bootloader on hidraw1 is never opened. A failed open moves on across modes, so an
// application that gives EIO is followed by the bootloader behind it.
INSTANTIATE_TEST_SUITE_P(
    HidWalks, OpenFirstUpdaterMatch,
    ::testing::Values(
        // The vendor ID is compared as well as the product ID, so another maker's device is never switched or
        // flashed.
        WalkCase{"OtherMakerWithTheApplicationProductIdNotPicked",
                 {Interface("/dev/hidraw0", kOtherVendor, kApplicationProduct, "X"),
                  Interface("/dev/hidraw1", kVendor, kApplicationProduct, "QV0001")},
                 "",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"OtherMakerWithTheBootloaderProductIdNotPicked",
                 {Interface("/dev/hidraw0", kOtherVendor, kBootloaderProduct, std::nullopt),
                  Interface("/dev/hidraw1", kVendor, kBootloaderProduct, std::nullopt)},
                 "",
                 {"/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"OnlyABootloaderAttached",
                 {Interface("/dev/hidraw4", kVendor, kBootloaderProduct, std::nullopt)},
                 "",
                 {"/dev/hidraw4"},
                 "/dev/hidraw4",
                 E::None,
                 0},
        WalkCase{"FirstOfTwoDevices",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0002"),
                  Interface("/dev/hidraw1", kVendor, kBootloaderProduct, std::nullopt)},
                 "",
                 {"/dev/hidraw0"},
                 "/dev/hidraw0",
                 E::None,
                 0},
        WalkCase{"NoSerialNumberNeeded",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, std::nullopt)},
                 "",
                 {"/dev/hidraw0"},
                 "/dev/hidraw0",
                 E::None,
                 0},
        WalkCase{
            "PermissionFailureReported",
            {Interface("/dev/hidraw0", kVendor, kBootloaderProduct, std::nullopt, E::NoPermission, EACCES)},
            "",
            {"/dev/hidraw0"},
            std::nullopt,
            E::NoPermission,
            EACCES},
        WalkCase{"FailedOpenSkippedAndTheWalkGoesOn",
                 {Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0001", E::Failed, EIO),
                  Interface("/dev/hidraw1", kVendor, kBootloaderProduct, std::nullopt)},
                 "",
                 {"/dev/hidraw0", "/dev/hidraw1"},
                 "/dev/hidraw1",
                 E::None,
                 0},
        WalkCase{"OnlyForeignDevices",
                 {Interface("/dev/hidraw0", kOtherVendor, 0x1234, "X"),
                  Interface("/dev/hidraw1", kVendor, 0x0003, std::nullopt)},
                 "",
                 {},
                 std::nullopt,
                 E::NotFound,
                 0}),
    CaseName);

// --- the serial-number list of Scan_USB_devices ---------------------------------

TEST(HidListSerialNumbers, KeepsEnumerationOrderAndDuplicatesAndSkipsTheRest) {
  // Only hidraw0, hidraw5 and hidraw6 qualify. Of the others, hidraw1 has a foreign vendor,
  // hidraw2 no serial number, hidraw3 an empty one and hidraw4 the bootloader's product ID. The
  // list is built from DeviceInfo alone, so no bus is needed and nothing is opened.
  const std::vector<hid::DeviceInfo> interfaces = {
      Interface("/dev/hidraw0", kVendor, kApplicationProduct, "QV0002").info,
      Interface("/dev/hidraw1", kOtherVendor, kApplicationProduct, "OTHER1").info,
      Interface("/dev/hidraw2", kVendor, kApplicationProduct, std::nullopt).info,
      Interface("/dev/hidraw3", kVendor, kApplicationProduct, "").info,
      Interface("/dev/hidraw4", kVendor, kBootloaderProduct, "BOOT01").info,
      Interface("/dev/hidraw5", kVendor, kApplicationProduct, "QV0001").info,
      Interface("/dev/hidraw6", kVendor, kApplicationProduct, "QV0002").info,
  };
  // QV0002 comes before QV0001 and appears twice, so sorting or removing duplicates would fail
  // here. The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(hid::ListSerialNumbers(interfaces, kApplication),
            (std::vector<std::string>{"QV0002", "QV0001", "QV0002"}));
}

TEST(HidListSerialNumbers, EmptyWhenNothingMatches) {
  EXPECT_TRUE(hid::ListSerialNumbers({}, kApplication).empty());
  // This interface does have a serial number, "X", so the empty result comes from the identity
  // check and not from a missing serial.
  const std::vector<hid::DeviceInfo> foreign = {Interface("/dev/hidraw0", kOtherVendor, 0x1234, "X").info};
  EXPECT_TRUE(hid::ListSerialNumbers(foreign, kApplication).empty());
}

}  // namespace
