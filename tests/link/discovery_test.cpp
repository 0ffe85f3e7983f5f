/*
 * Checks how devices are listed and how one is opened by its serial number, using a simulated bus.
 * A scan only lists, and the bus's log of Open requests proves that it opens nothing. A search
 * enumerates again by itself, so a device can vanish between the two steps. Its outcome separates
 * a device that is not there from one that may not be opened.
 */
#include "core/link/discovery.h"

#include <gtest/gtest.h>

#include "hid/device_identity.h"
#include "sim/sim_bus.h"

namespace {

using core::link::FindOutcome;
using sim::RequestKind;

// An empty optional makes a device that reports no serial number at all, which differs from one
// that reports an empty string.
sim::DeviceConfig Device(std::optional<std::string> serial) {
  sim::DeviceConfig device;
  device.serialNumber = std::move(serial);
  return device;
}

class DiscoveryTest : public ::testing::Test {
 protected:
  // The scan uses the updater's identity, while Find below uses the application's.
  core::link::ScanResult Scan() { return core::link::ScanDevices(bus, hid::identity::Updater); }
  FindOutcome Find(const std::string& serial) {
    return core::link::FindTheHid(bus, hid::identity::Application, serial, link);
  }
  // Lists the path of each Open request in the log, so a device that was opened and closed again
  // still shows up.
  std::vector<std::string> OpenedPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : bus.Log().Only({RequestKind::Open})) paths.push_back(request.path);
    return paths;
  }

  platform::ManualClock clock;
  sim::SimBus bus{clock};
  core::link::DeviceLink link{clock};
};

TEST_F(DiscoveryTest, ListsMatchingSerialsInEnumerationOrderWithoutOpeningAnything) {
  sim::DeviceConfig foreign = Device("FOREIGN1");
  foreign.foreign = true;
  foreign.vendorId = 0x046D;
  foreign.productId = hid::identity::DeviceProductId;  // same product ID, another maker
  bus.Add(Device("A1"));
  bus.Add(foreign);
  bus.Add(Device(std::nullopt));
  bus.Add(Device(""));
  bus.Add(Device("B2"));

  // Of the five devices the foreign one and the two with a missing or empty serial drop out. The
  // extra parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(Scan().serialNumbers, (std::vector<std::string>{"A1", "B2"}));
  EXPECT_TRUE(OpenedPaths().empty());
}

TEST_F(DiscoveryTest, OpensOnlyTheFirstInterfaceWithTheSelectedSerial) {
  bus.Add(Device("A1"));
  const auto first = bus.Add(Device("SAME"));
  const auto second = bus.Add(Device("SAME"));

  EXPECT_EQ(Scan().serialNumbers, (std::vector<std::string>{"A1", "SAME", "SAME"}));
  ASSERT_EQ(Find("SAME"), FindOutcome::Opened);
  EXPECT_TRUE(link.Connected());
  // Both devices carry the same serial, so only the handle counts can tell which one was opened.
  EXPECT_EQ(bus.OpenHandles(first), 1u);
  EXPECT_EQ(bus.OpenHandles(second), 0u);
  // The device with the other serial is neither opened nor left open.
  EXPECT_EQ(OpenedPaths().size(), 1u);
  EXPECT_EQ(link.Attributes.VersionNumber, 280);
  EXPECT_EQ(link.FeatureReportByteLength(), 65u);
}

TEST_F(DiscoveryTest, SerialIsComparedExactly) {
  bus.Add(Device("abc1"));
  EXPECT_EQ(Find("ABC1"), FindOutcome::NoDevice);
  // A prefix of the real serial must not match either.
  EXPECT_EQ(Find("abc"), FindOutcome::NoDevice);
  EXPECT_FALSE(link.Connected());
}

TEST_F(DiscoveryTest, DeviceUnpluggedAfterTheScanIsNotFound) {
  const auto id = bus.Add(Device("GONE"));
  ASSERT_EQ(Scan().serialNumbers.size(), 1u);
  // The list from the scan is now out of date, and the search must not rely on it.
  bus.Unplug(id);
  EXPECT_EQ(Find("GONE"), FindOutcome::NoDevice);
  EXPECT_FALSE(link.Connected());
}

TEST_F(DiscoveryTest, DeviceWithoutPermissionIsListedButNotOpened) {
  sim::DeviceConfig locked = Device("LOCKED");
  locked.permissionDenied = true;
  bus.Add(locked);
  // Listing does not need the right to open the device, so the refusal appears only in the search.
  EXPECT_EQ(Scan().serialNumbers, (std::vector<std::string>{"LOCKED"}));
  EXPECT_EQ(Find("LOCKED"), FindOutcome::NoPermission);
  EXPECT_FALSE(link.Connected());
}

TEST_F(DiscoveryTest, BootloaderOnlyDeviceIsReportedButNotListed) {
  sim::DeviceConfig bootloader = Device("BOOT");
  bootloader.productId = hid::identity::BootloaderProductId;
  bus.Add(bootloader);
  const auto scan = Scan();
  EXPECT_TRUE(scan.serialNumbers.empty());
  // The flag is the only sign of this device, since its serial stays out of the list.
  EXPECT_TRUE(scan.bootloaderPresent);
}

}  // namespace
