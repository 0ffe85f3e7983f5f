// The device the user means: the one named, or the only one; never a guess
// among several. The same rule for the listed serial numbers of the
// configuration programs and the updater's devices in either mode.
#include "core/link/device_choice.h"

#include <gtest/gtest.h>

#include "core/link/discovery.h"

namespace {

using core::link::AttachedDevice;
using core::link::Choice;
using core::link::DeviceMode;

// One row of the table: the devices present, what the user asked for, and the answer that both
// overloads of the chooser must give.
struct ChoiceCase {
  const char* name;
  std::vector<std::optional<std::string>> serials;  // the candidates', in the bus's order
  // Without a value the user named nothing, and a row then expects One only if there is a single
  // candidate.
  std::optional<std::string> asked;
  Choice choice;
  // The other choices carry 0 here as a filler that is not compared.
  std::size_t index;  // for Choice::One
};

class ChooseDevice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseDevice, TakesTheNamedOrTheOnlyDevice) {
  const ChoiceCase& c = GetParam();
  std::vector<AttachedDevice> attached;
  for (std::size_t i = 0; i < c.serials.size(); ++i) {
    // Modes alternate with the position, so a row of two or more candidates mixes both. In
    // TheNamedOneOfSeveral, B2 at index 1 is in bootloader mode and is still the one chosen.
    attached.push_back({"sim:" + std::to_string(i), c.serials[i],
                        i % 2 == 0 ? DeviceMode::Application : DeviceMode::Bootloader});
  }
  const auto result = core::link::ChooseDevice(attached, c.asked);
  EXPECT_EQ(result.choice, c.choice);
  if (c.choice == Choice::One) {
    EXPECT_EQ(result.index, c.index);
  }

  // The listed serial numbers never hold a device without one.
  std::vector<std::string> listed;
  for (const auto& serial : c.serials) {
    // A list of plain strings cannot express a missing serial number, so such a row ends here,
    // having tested only the overload for devices.
    if (!serial) return;
    listed.push_back(*serial);
  }
  const auto fromList = core::link::ChooseDevice(listed, c.asked);
  EXPECT_EQ(fromList.choice, c.choice);
  if (c.choice == Choice::One) {
    EXPECT_EQ(fromList.index, c.index);
  }
}

// Asking for SAME among A1, SAME, SAME gives index 1, so a duplicate name settles on the earlier
// device and does not count as Several. An empty list gives None even when a serial is named,
// while a lone device with another serial gives NoSuchSerial.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDevice,
    ::testing::Values(
        ChoiceCase{"NothingAttached", {}, std::nullopt, Choice::None, 0},
        ChoiceCase{"NothingAttachedButOneNamed", {}, "A1", Choice::None, 0},
        ChoiceCase{"TheOnlyOne", {"A1"}, std::nullopt, Choice::One, 0},
        ChoiceCase{"TheOnlyOneWithoutASerial", {std::nullopt}, std::nullopt, Choice::One, 0},
        ChoiceCase{"SeveralAndNoneNamed", {"A1", "B2"}, std::nullopt, Choice::Several, 0},
        ChoiceCase{"TheNamedOneOfSeveral", {"A1", "B2", "C3"}, "B2", Choice::One, 1},
        ChoiceCase{"TheNamedOneIsNotTheOnlyOne", {"A1"}, "B2", Choice::NoSuchSerial, 0},
        ChoiceCase{"ComparedExactly", {"abc1"}, "ABC1", Choice::NoSuchSerial, 0},
        ChoiceCase{"TheFirstOfTwoWithTheName", {"A1", "SAME", "SAME"}, "SAME", Choice::One, 1},
        ChoiceCase{"ADeviceWithoutASerialIsNeverTheNamedOne", {std::nullopt, "B2"}, "B2", Choice::One, 1},
        ChoiceCase{"SeveralWhenOneHasNoSerial", {std::nullopt, "B2"}, std::nullopt, Choice::Several, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The four rows are all the combinations of the two flags. With both set the answer is
// BootloaderOnly, so that flag outranks the other.
TEST(WhyNoneListed, ABootloaderIsTheMostTellingThenADeviceWithoutASerialNumber) {
  using core::link::NoneListed;
  const struct {
    bool bootloader, serialLess;
    NoneListed why;
  } cases[] = {{false, false, NoneListed::NoDevice},
               {false, true, NoneListed::SerialLess},
               {true, false, NoneListed::BootloaderOnly},
               {true, true, NoneListed::BootloaderOnly}};
  for (const auto& c : cases) {
    core::link::ScanResult scan;
    scan.bootloaderPresent = c.bootloader;
    scan.serialLessPresent = c.serialLess;
    // The flags print as digits, so a failure of the last row ends in 11.
    EXPECT_EQ(core::link::WhyNoneListed(scan), c.why) << c.bootloader << c.serialLess;
  }
}

TEST(DescribeAttached, NamesEachDeviceAndItsMode) {
  // The single byte 0xE9 must come out as the character U+00E9, so a serial number is converted
  // for display and not copied byte for byte.
  EXPECT_EQ(core::link::DescribeAttached({{"a", "SIM001", DeviceMode::Application},
                                          {"b", "SIM\xE9", DeviceMode::Bootloader},
                                          {"c", std::nullopt, DeviceMode::Bootloader}}),
            "SIM001 (application mode), SIM\u00e9 (bootloader mode), a device without a serial number "
            "(bootloader mode)");
  EXPECT_EQ(core::link::DescribeAttached({}), "");
}

}  // namespace
