// The exporter's devices on simulated ones and a manual clock: each device
// found is served with what its receiver sends, one unplugged is down and
// back, one plugged in later joins, one gone for ten minutes is forgotten;
// --serial serves one, a device that cannot be opened is said once.
#include "cli/exporter/device_fleet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/clock.h"
#include "sim/sim_bus.h"

namespace cli::exporter {
namespace {

using namespace std::chrono_literals;

// Drives a device fleet over a simulated bus and a manual clock, so ten minutes of a device's life
// pass without real waiting. A test adds devices to the bus, builds a fleet with Fleet(), lets
// RunTo() run its rounds up to a chosen time, then compares the metrics and the notes written so
// far. Fleet() has to come first, because RunTo() and Of() use a pointer that starts out null.
sim::DeviceConfig Device(std::string serial, std::vector<sim::TimedEvent> events = {}) {
  sim::DeviceConfig config;
  config.serialNumber = std::move(serial);
  config.events = std::move(events);
  return config;
}

class FleetTest : public ::testing::Test {
 protected:
  // Replaces any earlier fleet, which ends the reference returned before. The bus, the clock and
  // the notes stay as they were.
  DeviceFleet& Fleet(std::optional<std::string> only = std::nullopt) {
    fleet = std::make_unique<DeviceFleet>(bus, clock, std::move(only), notes);
    return *fleet;
  }
  // Rounds, waiting as the command waits, until the clock reaches `until`.
  void RunTo(std::chrono::microseconds until) {
    while (clock.Now() < until) clock.Advance(std::max(fleet->Round(), std::chrono::milliseconds(1)));
  }
  // None means the fleet does not list the serial at all, which differs from a listed device whose
  // `up` is false.
  std::optional<DeviceMetrics> Of(const std::string& serial) const {
    for (DeviceMetrics& device : fleet->Metrics()) {
      if (device.serial == serial) return device;
    }
    return std::nullopt;
  }
  std::string NotesSinceLast() {
    std::string text = notes.str();
    // Emptied here so that the next comparison sees later notes only.
    notes.str("");
    return text;
  }

  // The order matters: the bus is built on the clock, and the fleet, declared last, is destroyed
  // before what it was given.
  platform::ManualClock clock;
  sim::SimBus bus{clock};
  std::ostringstream notes;
  std::unique_ptr<DeviceFleet> fleet;
};

// What a device with its fix serves after two seconds of the simulated receiver.
void ExpectReading(const std::optional<DeviceMetrics>& device) {
  // A failed ASSERT leaves only this helper, before the empty optional is read; the calling test
  // goes on.
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->up);
  EXPECT_EQ(device->versionNumber, 280);
  EXPECT_EQ(device->manufacturer, "Quorvel Labs");
  EXPECT_EQ(device->outputHz, 10e6);
  ASSERT_TRUE(device->lock);
  EXPECT_FALSE(device->lock->noGpsSignal);
  EXPECT_FALSE(device->lock->noPllLock);
  ASSERT_TRUE(device->fix);
  EXPECT_EQ(device->fix->fixType, 3);
  ASSERT_TRUE(device->satellites);
  EXPECT_EQ(device->satellites->size(), 12u);
  EXPECT_TRUE(device->clock);
}

TEST_F(FleetTest, ServesEachDeviceAndFollowsAnUnplugAReplugAndANewDevice) {
  bus.Add(Device("SIM001"));
  // Both events fall between checks: the unplug between 2.2 s and 3.5 s, the replug between 3.5 s
  // and 6.2 s.
  bus.Add(Device("SIM002", {{.at = 2500ms, .kind = sim::TimedEvent::Kind::Unplug},
                            {.at = 4500ms, .kind = sim::TimedEvent::Kind::Replug}}));
  Fleet();
  RunTo(2200ms);
  ExpectReading(Of("SIM001"));
  ExpectReading(Of("SIM002"));
  EXPECT_GE(Of("SIM001")->fixAt, 1s);
  EXPECT_EQ(NotesSinceLast(),
            "quorvel-cli exporter: serving device SIM001\nquorvel-cli exporter: serving device SIM002\n");

  RunTo(3500ms);
  ASSERT_TRUE(Of("SIM002"));
  EXPECT_FALSE(Of("SIM002")->up);
  EXPECT_FALSE(Of("SIM002")->fix);  // what it reported before it went is gone with it
  EXPECT_TRUE(Of("SIM001")->up);

  RunTo(6200ms);
  ExpectReading(Of("SIM002"));
  EXPECT_EQ(NotesSinceLast(),
            "quorvel-cli exporter: device SIM002 is gone; waiting for it to come back\n"
            "quorvel-cli exporter: device SIM002 is back\n");

  // Added while the fleet is already running, so only its later rounds can find it.
  bus.Add(Device("SIM003"));
  RunTo(7300ms);
  ASSERT_TRUE(Of("SIM003"));
  EXPECT_TRUE(Of("SIM003")->up);
  EXPECT_EQ(NotesSinceLast(), "quorvel-cli exporter: serving device SIM003\n");
}

TEST_F(FleetTest, ForgetsADeviceTenMinutesAfterItWasLastSeen) {
  // Gone from 1 s, the device has been away 9 min 59 s at the first check and is still listed; two
  // seconds later it is past ten minutes.
  bus.Add(Device("SIM001", {{.at = 1s, .kind = sim::TimedEvent::Kind::Unplug}}));
  Fleet();
  RunTo(10min);
  ASSERT_TRUE(Of("SIM001"));
  EXPECT_FALSE(Of("SIM001")->up);
  RunTo(10min + 2s);
  EXPECT_TRUE(fleet->Metrics().empty());
  EXPECT_EQ(NotesSinceLast(),
            "quorvel-cli exporter: serving device SIM001\n"
            "quorvel-cli exporter: device SIM001 is gone; waiting for it to come back\n"
            "quorvel-cli exporter: device SIM001 was gone for 10 minutes: it is no longer served\n");
}

TEST_F(FleetTest, ServesTheDeviceAskedForAndSaysOnceWhatCannotBeOpened) {
  bus.Add(Device("SIM001"));
  bus.Add(Device("SIM002"));
  sim::DeviceConfig refused = Device("SIM003");
  refused.permissionDenied = true;
  bus.Add(refused);
  Fleet("SIM002");
  RunTo(3s);
  std::vector<std::string> served;
  for (const DeviceMetrics& device : fleet->Metrics()) served.push_back(device.serial);
  // SIM001 could be opened too, so its absence shows the filter at work.
  EXPECT_EQ(served, std::vector<std::string>{"SIM002"});

  // The clock is not reset, so this fleet starts at about 3 s and gets three more seconds.
  Fleet();
  RunTo(6s);
  served.clear();
  for (const DeviceMetrics& device : fleet->Metrics()) served.push_back(device.serial);
  EXPECT_EQ(served, (std::vector<std::string>{"SIM001", "SIM002"}));
  const std::string notesText = NotesSinceLast();
  const std::string refusal =
      "quorvel-cli exporter: device SIM003 cannot be opened (no permission; install the udev rule that comes "
      "with "
      "quorvel (see its README), then unplug and replug the device); it is not served\n";
  EXPECT_NE(notesText.find(refusal), std::string::npos) << notesText;
  // First and last match at one position means a single occurrence; the check above is needed
  // because two failed searches would be equal too.
  EXPECT_EQ(notesText.find(refusal), notesText.rfind(refusal)) << notesText;
}

}  // namespace
}  // namespace cli::exporter
