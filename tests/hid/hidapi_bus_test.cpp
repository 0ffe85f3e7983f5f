// The real hidapi backend on this machine. The build and CI machines have no
// HID devices, so Enumerate must give an empty list: the test checks that the
// backend initialises hidapi, walks the bus and returns without a device.

#include "hid/hidapi/hidapi_bus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "hid/hidapi/translations.h"

namespace {

// hidraw nodes present now; on a developer's machine a keyboard or mouse
// brings some.
bool HidrawNodesPresent() {
  std::error_code error;
  std::filesystem::directory_iterator nodes("/sys/class/hidraw", error);
  return !error && nodes != std::filesystem::directory_iterator();
}

TEST(HidapiBus, EnumeratesNothingOnAMachineWithoutHidDevices) {
  hid::HidapiBus bus;
  const auto interfaces = bus.Enumerate();
  if (HidrawNodesPresent()) {
    // Not the build machine: check only that the list is in the Bus's order.
    for (std::size_t i = 1; i < interfaces.size(); ++i) {
      EXPECT_TRUE(hid::hidapi::PathLess(interfaces[i - 1].path, interfaces[i].path));
    }
    GTEST_SKIP() << "this machine has hidraw nodes; the empty list is checked where there are none";
  }
  EXPECT_TRUE(interfaces.empty());
}

TEST(HidapiBus, EnumeratesTheSameListTwice) {
  // A second bus shares hidapi with the first; each enumeration stands alone.
  hid::HidapiBus first;
  hid::HidapiBus second;
  const auto a = first.Enumerate();
  const auto b = second.Enumerate();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].path, b[i].path);
}

#if defined(__linux__)
// On Linux (hidraw) hid_open_path fails in open(2), whose errno the backend keeps.
TEST(HidapiBus, OpeningAPathThatDoesNotExistIsNotFound) {
  hid::HidapiBus bus;
  const hid::OpenResult result = bus.Open("/dev/hidraw-quorvel-test-absent");
  EXPECT_EQ(result.device, nullptr);
  EXPECT_EQ(result.error, hid::OpenError::NotFound);
  EXPECT_EQ(result.raw, ENOENT);
}
#endif

}  // namespace
