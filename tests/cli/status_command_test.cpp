// `status` against a simulated device on a manual clock: the complete status
// as the receiver sends it, the timeout with what did not arrive, --watch's
// line per NAV-PVT up to a signal, and an unplug while watching.
#include "cli/status_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/gps_receiver.h"
#include "sim/sim_bus.h"

namespace cli {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A field of what the simulated receiver sends at device time `at`: 4 bytes
// (little-endian) or 1 of message `id`'s payload, from the simulator's own encoder.
std::int32_t SentField(const sim::GpsReceiverConfig& gps, std::uint8_t id, std::chrono::microseconds at,
                       std::size_t offset, std::size_t size = 4) {
  const Bytes payload = sim::GpsReceiver(gps).Payload(id, at);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(payload.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(value);
}

std::string Millimetres(std::int32_t mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", mm / 1000, mm % 1000);
  return text;
}

// A simulated device, opened and read back as the command opens it, on a manual clock.
class StatusTest : public ::testing::Test {
 protected:
  // A fresh bus with the one device `config`, its session open.
  void Attach(sim::DeviceConfig config) {
    session.reset();
    bus.reset();
    clock = platform::ManualClock();
    bus = std::make_unique<sim::SimBus>(clock);
    bus->Add(config);
    session = std::make_unique<core::session::DeviceSession>(*bus, clock);
    session->Scan();
    ASSERT_EQ(session->Open("SIM001"), core::link::FindOutcome::Opened);
    const auto state = session->ReadDeviceSettings();
    ASSERT_TRUE(state && state->block);
    view = StatusView();
    view.serial = "SIM001";
    view.versionNumber = state->versionNumber;
    out.str("");
    err.str("");
  }
  // A SIGTERM arrives once the device's clock reaches `signalAt`.
  StatusPace Pace(std::chrono::microseconds signalAt = std::chrono::hours(24)) {
    return {clock, [this](std::chrono::milliseconds wait) { clock.Advance(wait); },
            [this, signalAt] { return clock.Now() >= signalAt ? SIGTERM : 0; }};
  }
  StatusEnd Wait(bool json, std::chrono::microseconds timeout = 30s) {
    return WaitForStatus(*session, view, timeout, Pace(), json, out, err);
  }
  StatusEnd Watch(std::chrono::microseconds signalAt, bool json) {
    return WatchStatus(*session, view, Pace(signalAt), json, out, err);
  }

  platform::ManualClock clock;
  std::unique_ptr<sim::SimBus> bus;
  std::unique_ptr<core::session::DeviceSession> session;
  StatusView view;
  std::ostringstream out, err;
};

// A receiver with its fix from the start, and one that never finds it while
// the device reports neither signal nor PLL lock. The complete set is there
// at 2 s: NAV-PVT comes every second, NAV-CLOCK and NAV-SVINFO every 2 s.
struct CompleteCase {
  const char* name;
  bool fix;
  std::uint8_t statusFlags;
};

TEST_F(StatusTest, PrintsTheCompleteStatusAsTheReceiverSendsIt) {
  for (const CompleteCase c : {CompleteCase{"fix", true, 0x00}, CompleteCase{"no fix", false, 0x03}}) {
    sim::DeviceConfig config;
    config.statusFlags = c.statusFlags;
    if (!c.fix) config.gps.fixAfter = std::chrono::hours(1);
    // What the receiver sent at 2 s: satellites used (NAV-PVT byte 23), the
    // height (bytes 32..35, mm), the drift and its accuracy (NAV-CLOCK bytes 8, 16).
    const std::int32_t used = SentField(config.gps, sim::kNavPvt, 2s, 23, 1);
    const std::int32_t height = SentField(config.gps, sim::kNavPvt, 2s, 32);
    const std::int32_t drift = SentField(config.gps, sim::kNavClock, 2s, 8);
    const std::int32_t accuracy = SentField(config.gps, sim::kNavClock, 2s, 16);
    EXPECT_EQ(used == 0, !c.fix);
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (json ? ", json" : ", text"));
      Attach(config);
      const StatusEnd end = Wait(json);
      EXPECT_EQ(end.status, 0);
      EXPECT_EQ(end.signal, 0);
      EXPECT_EQ(err.str(), "");
      EXPECT_LT(clock.Now(), 2100ms);
      if (json) {
        const auto located = [&](nlohmann::json value) { return c.fix ? value : nlohmann::json(nullptr); };
        EXPECT_EQ(nlohmann::json::parse(out.str()),
                  (nlohmann::json{{"ok", true},
                                  {"serial", "SIM001"},
                                  {"firmware", "1.18"},
                                  {"version_number", 280},
                                  {"gps_signal_lost", !c.fix},
                                  {"pll_lock_lost", !c.fix},
                                  {"fix_type", c.fix ? 3 : 0},
                                  {"fix", c.fix ? "3d" : "none"},
                                  {"satellites_used", used},
                                  {"satellites_seen", 12},
                                  {"latitude", located(51.4778)},
                                  {"longitude", located(-0.0015)},
                                  {"height_m", located(height / 1e3)},
                                  {"utc", located("2026-01-01T00:00:02.000Z")},
                                  {"clock_drift", drift},
                                  {"clock_accuracy", accuracy}}));
      } else {
        const std::string satellites = "Satellites: " + std::to_string(used) + " used of 12 seen";
        const std::string clockLines[] = {"Clock drift: " + std::to_string(drift) + " ns/s",
                                          "Clock accuracy: " + std::to_string(accuracy) + " ps/s"};
        const std::vector<std::string> expected =
            c.fix ? std::vector<std::string>{"Serial number: SIM001",
                                             "Firmware version: 1.18",
                                             "GPS signal OK",
                                             "PLL lock OK",
                                             "Fix: 3D",
                                             satellites,
                                             "Position: 51.4778000, -0.0015000, " + Millimetres(height),
                                             "UTC: 2026.01.01 00:00:02",
                                             clockLines[0],
                                             clockLines[1]}
                  : std::vector<std::string>{"Serial number: SIM001", "Firmware version: 1.18",
                                             "No GPS signal",         "No PLL lock",
                                             "Fix: no fix",           satellites,
                                             "Position: unknown",     "UTC: unknown",
                                             clockLines[0],           clockLines[1]};
        EXPECT_EQ(Lines(out.str()), expected);
      }
    }
  }
}

// A replayed stream of NAV-CLOCK alone (drift 100 ns/s, accuracy 150 ps/s):
// NAV-PVT and NAV-SVINFO never arrive.
const Bytes kClockOnly{0xB5, 0x62, 0x01, 0x22, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x64, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x45, 0x86};

TEST_F(StatusTest, TimesOutPrintingWhatArrivedAndNamingWhatDidNot) {
  const auto capture = std::filesystem::temp_directory_path() /
                       ("quorvel-status-clock-only-" + std::to_string(::getpid()) + ".ubx");
  std::ofstream(capture, std::ios::binary)
      .write(reinterpret_cast<const char*>(kClockOnly.data()),
             static_cast<std::streamsize>(kClockOnly.size()));
  sim::DeviceConfig config;
  config.ubxReplayFile = capture.string();
  config.statusFlags = 0x02;
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    Attach(config);
    const auto start = clock.Now();
    const StatusEnd end = Wait(json, 2500ms);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.signal, 0);
    EXPECT_GE(clock.Now() - start, 2500ms);
    EXPECT_LT(clock.Now() - start, 2520ms);
    const std::string message = "no complete status within 2.5 s: NAV-PVT, NAV-SVINFO did not arrive";
    EXPECT_EQ(err.str(), "quorvel-cli status: " + message + "\n");
    if (json) {
      EXPECT_EQ(nlohmann::json::parse(out.str()),
                (nlohmann::json{{"ok", false}, {"error", {{"kind", "timeout"}, {"message", message}}}}));
    } else {
      EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                      "Serial number: SIM001", "Firmware version: 1.18", "GPS signal OK",
                                      "No PLL lock", "Clock drift: 100 ns/s", "Clock accuracy: 150 ps/s"}));
    }
  }
  std::filesystem::remove(capture);
}

// The UTC second of each --watch line, text or JSON, each line checked
// against the NAV-PVT the receiver sent at that second.
std::vector<int> WatchedSeconds(const std::vector<std::string>& lines, bool json) {
  std::vector<int> seconds;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    int second = -1;
    std::int32_t used = -1;
    if (json) {
      const auto answer = nlohmann::json::parse(line);
      EXPECT_EQ(answer["ok"], true);
      EXPECT_EQ(answer["fix"], "3d");
      const std::string utc = answer["utc"];
      EXPECT_TRUE(utc.starts_with("2026-01-01T00:00:") && utc.ends_with(".000Z"));
      second = std::stoi(utc.substr(17, 2));
      used = answer["satellites_used"];
    } else {
      const std::string prefix = "GPS signal OK; PLL lock OK; Fix: 3D; Satellites: ";
      const auto at = line.find("; UTC: 2026.01.01 00:00:");
      EXPECT_TRUE(line.starts_with(prefix));
      EXPECT_NE(at, std::string::npos);
      if (!line.starts_with(prefix) || at == std::string::npos) continue;
      second = std::stoi(line.substr(at + 24, 2));
      used = std::stoi(line.substr(prefix.size()));
    }
    EXPECT_EQ(used, SentField({}, sim::kNavPvt, std::chrono::seconds(second), 23, 1));
    seconds.push_back(second);
  }
  return seconds;
}

TEST_F(StatusTest, WatchPrintsALinePerNavPvtUntilASignal) {
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    Attach({});
    const auto start = clock.Now();
    const StatusEnd end = Watch(start + 5050ms, json);
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_EQ(end.status, 0);
    EXPECT_LT(clock.Now() - start, 5100ms);  // the signal is taken at the next round
    std::vector<std::string> lines = Lines(out.str());
    if (!json) {
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
                (std::vector<std::string>{"Serial number: SIM001", "Firmware version: 1.18"}));
      lines.erase(lines.begin(), lines.begin() + 2);
    }
    EXPECT_EQ(WatchedSeconds(lines, json), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(StatusTest, WatchSaysOnceThatTheDeviceIsGoneAndGoesOnWhenItIsBack) {
  sim::DeviceConfig config;
  config.events = {{.at = 2500ms, .kind = sim::TimedEvent::Kind::Unplug},
                   {.at = 4500ms, .kind = sim::TimedEvent::Kind::Replug}};
  Attach(config);
  const StatusEnd end = Watch(7050ms, false);
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(err.str(),
            "quorvel-cli status: device SIM001 is gone; waiting for it to come back\n"
            "quorvel-cli status: device SIM001 is back\n");
  std::vector<std::string> lines = Lines(out.str());
  ASSERT_GE(lines.size(), 2u);
  lines.erase(lines.begin(), lines.begin() + 2);
  // Away from 2.5 s to 4.5 s; back, the receiver sends the last second's
  // solutions first (the one at 4 s), then one a second again.
  EXPECT_EQ(WatchedSeconds(lines, false), (std::vector<int>{1, 2, 4, 5, 6, 7}));
}

// Another program opens the same device at 3.5 s and closes as the window
// does, which switches the receiver's messages off: 3 s after the last one,
// watch switches them on again and the lines go on.
TEST_F(StatusTest, WatchSwitchesTheMessagesOnAgainAfterAnotherProgramsClose) {
  Attach({});
  bool closed = false;
  StatusPace pace = Pace(10050ms);
  pace.pause = [&](std::chrono::milliseconds wait) {
    clock.Advance(wait);
    if (closed || clock.Now() < 3500ms) return;
    core::session::DeviceSession other(*bus, clock);
    other.Scan();
    ASSERT_EQ(other.Open("SIM001"), core::link::FindOutcome::Opened);
    ASSERT_TRUE(other.ReadDeviceSettings());
    other.Unload();
    closed = true;
  };
  const StatusEnd end = WatchStatus(*session, view, pace, false, out, err);
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(err.str(),
            "quorvel-cli status: device SIM001: its receiver's messages stopped (another program's close "
            "switches them off); switched on again (try 1 of 3)\n"
            "quorvel-cli status: device SIM001: its receiver's messages come again\n");
  std::vector<std::string> lines = Lines(out.str());
  ASSERT_GE(lines.size(), 2u);
  lines.erase(lines.begin(), lines.begin() + 2);
  const std::vector<int> seconds = WatchedSeconds(lines, false);
  ASSERT_FALSE(seconds.empty());
  EXPECT_EQ(std::vector<int>(seconds.begin(), seconds.begin() + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seconds.back(), 10);
}

// A receiver that sends nothing at all (a replay of a file that cannot be
// read) gets three tries, 3 s apart, one line saying they ended, and no more.
TEST_F(StatusTest, WatchTriesThreeTimesOnASilentReceiverAndSaysWhenItStops) {
  sim::DeviceConfig config;
  config.ubxReplayFile = (std::filesystem::temp_directory_path() /
                          ("quorvel-status-absent-" + std::to_string(::getpid()) + ".ubx"))
                             .string();
  Attach(config);
  const StatusEnd end = Watch(30s, false);
  EXPECT_EQ(end.signal, SIGTERM);
  std::string expected;
  for (int i = 1; i <= 3; ++i) {
    expected +=
        "quorvel-cli status: device SIM001: its receiver's messages stopped (another program's close "
        "switches them off); switched on again (try " +
        std::to_string(i) + " of 3)\n";
  }
  expected +=
      "quorvel-cli status: device SIM001: its receiver still sends none of its messages after 3 tries; no "
      "more "
      "tries until one comes or the device comes back\n";
  EXPECT_EQ(err.str(), expected);
  EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{"Serial number: SIM001", "Firmware version: 1.18"}));
}

}  // namespace
}  // namespace cli
