// The exposition text: every family's HELP and TYPE once, in the table's
// order, each device's samples labelled with its escaped serial number, a
// gone device served as down only; the README documents every family.
#include "cli/exporter/metrics_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cli::exporter {
namespace {

using namespace std::chrono_literals;

// Renders hand-built readings at a given time and compares the text line by line, with no device
// or clock involved. Lines() splits the text into comment lines and samples, so one test can check
// the values and the other the HELP and TYPE headers. Whole lists are compared, so a missing,
// extra or reordered line fails.
std::vector<std::string> Lines(const std::string& text, bool comments) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // An empty line does not start with '#', so it would count as a sample.
    if (line.starts_with('#') == comments) lines.push_back(line);
  }
  return lines;
}

DeviceMetrics Reading() {
  DeviceMetrics device;
  device.serial = "A\"b\\c\n\xE9";  // Latin-1: an e with an acute accent last
  device.up = true;
  device.versionNumber = 280;
  device.manufacturer = "Maker";
  device.product = "Clock";
  device.outputHz = 10e6;
  // The two flags differ so that swapping them would show: signal ok is 1, PLL locked is 0.
  device.lock = core::gps::LockStatus{.noGpsSignal = false, .noPllLock = true};
  device.fix = core::gps::PvtUpdate{};
  device.fix->fixType = 3;
  // Unlike the two entries in the satellite list, so the used and seen counts cannot be confused.
  device.fix->satellitesUsed = 7;
  device.fixAt = 1s;
  // Channel 5 is second in the list, so a label made from the index would read 1 and fail.
  device.satellites = std::vector<core::gps::SatelliteBar>{{0, 40, true}, {5, 31, false}};
  // Served in seconds per second: -25 becomes -2.5e-08 (times 1e-9), 150 becomes 1.5e-10 (times
  // 1e-12).
  device.clock = core::gps::ClockReading{.drift = -25, .accuracy = 150};
  return device;
}

TEST(MetricsText, LabelsEachDevicesSamplesAndServesAGoneDeviceAsDownOnly) {
  DeviceMetrics gone = Reading();  // what it reported before it went is not served
  gone.serial = "SIM002";
  gone.up = false;
  const std::vector<DeviceMetrics> devices{Reading(), gone};
  // With the fix at 1 s, a time of 3.5 s gives the solution age of 2.5.
  const std::string text = MetricsText(devices, 3500ms);
  // The quote, backslash and newline come out as backslash escapes, and the Latin-1 byte E9 as the
  // UTF-8 pair C3 A9.
  const std::string a = "{serial=\"A\\\"b\\\\c\\n\xC3\xA9\"";
  EXPECT_EQ(Lines(text, false),
            (std::vector<std::string>{
                "quorvel_device_up" + a + "} 1",
                "quorvel_device_up{serial=\"SIM002\"} 0",
                "quorvel_device_info" + a + ",firmware=\"1.18\",manufacturer=\"Maker\",product=\"Clock\"} 1",
                "quorvel_gps_signal_ok" + a + "} 1",
                "quorvel_pll_locked" + a + "} 0",
                "quorvel_fix_type" + a + "} 3",
                "quorvel_satellites_used" + a + "} 7",
                "quorvel_satellites_seen" + a + "} 2",
                "quorvel_satellite_cno_dbhz" + a + ",channel=\"0\"} 40",
                "quorvel_satellite_cno_dbhz" + a + ",channel=\"5\"} 31",
                "quorvel_clock_drift_seconds_per_second" + a + "} -2.5e-08",
                "quorvel_clock_drift_accuracy_seconds_per_second" + a + "} 1.5e-10",
                "quorvel_output_frequency_hertz" + a + "} 1e+07",
                "quorvel_last_solution_age_seconds" + a + "} 2.5",
            }));
  // Before its first reading a device serves `up` and its identity only.
  DeviceMetrics fresh;
  // Maker and product stay unset, and their labels are still written, with empty values.
  fresh.serial = "SIM003";
  fresh.up = true;
  fresh.versionNumber = 280;
  EXPECT_EQ(
      Lines(MetricsText({&fresh, 1}, 0s), false),
      (std::vector<std::string>{
          "quorvel_device_up{serial=\"SIM003\"} 1",
          "quorvel_device_info{serial=\"SIM003\",firmware=\"1.18\",manufacturer=\"\",product=\"\"} 1"}));
}

TEST(MetricsText, EveryFamilyHasItsHelpAndTypeOnceInOrderAndARowInTheReadme) {
  std::vector<std::string> expected;
  for (const MetricFamily& family : MetricFamilies()) {
    expected.push_back("# HELP " + std::string(family.name) + " " + std::string(family.help));
    expected.push_back("# TYPE " + std::string(family.name) + " gauge");
  }
  // The headers do not depend on devices: none gives the full list, and two do not repeat it.
  EXPECT_EQ(Lines(MetricsText({}, 0s), true), expected);
  EXPECT_EQ(Lines(MetricsText(std::vector<DeviceMetrics>{Reading(), Reading()}, 0s), true), expected);

  std::ifstream readme(QUORVEL_README);
  ASSERT_TRUE(readme) << QUORVEL_README;
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  for (const MetricFamily& family : MetricFamilies()) {
    // The closing backtick keeps a longer name that starts the same way from matching.
    EXPECT_NE(text.find("| `" + std::string(family.name) + "`"), std::string::npos) << family.name;
  }
}

}  // namespace
}  // namespace cli::exporter
