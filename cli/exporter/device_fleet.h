#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/device_rounds.h"
#include "cli/exporter/device_metrics.h"
#include "core/session/device_session.h"
#include "hid/bus.h"
#include "platform/clock.h"

namespace cli::exporter {

// Every attached device, each open on a session of its own and read as the
// window reads it (DeviceRounds), for the exporter: the bus is listed every
// kScanEvery, a device found is opened, a device gone is looked for by its
// serial number and served as down, and forgotten kGoneServed after it was
// last seen. Found, forgotten and refused devices are said on `notes`.
class DeviceFleet {
 public:
  static constexpr std::chrono::seconds kScanEvery{1};
  static constexpr std::chrono::minutes kGoneServed{10};

  // `only`: the one serial number to serve (--serial), none: every device.
  DeviceFleet(hid::Bus& bus, platform::Clock& clock, std::optional<std::string> only, std::ostream& notes);

  // Rounds for the devices due; returns how long to wait for the next one.
  std::chrono::milliseconds Round();
  // What each device reported last, by serial number.
  std::vector<DeviceMetrics> Metrics() const;
  // Closes every device as the window's unload does.
  void Close();

 private:
  struct Member {
    std::unique_ptr<core::session::DeviceSession> session;
    std::unique_ptr<DeviceRounds> rounds;
    DeviceMetrics metrics;
    std::chrono::microseconds due{0};
    std::chrono::microseconds lastSeen{0};
  };

  void Scan(std::chrono::microseconds now);
  void Add(const std::string& serial, std::chrono::microseconds now);
  void RoundOf(Member& member, std::chrono::microseconds now);

  hid::Bus& m_bus;
  platform::Clock& m_clock;
  std::optional<std::string> m_only;
  std::ostream& m_notes;
  core::session::DeviceSession m_scanner;  // lists the bus; opens nothing
  std::map<std::string, Member> m_members;
  std::set<std::string> m_refused;  // listed, but could not be opened: said once while listed
  bool m_serialLessSaid = false;
  std::chrono::microseconds m_nextScan{0};
};

}  // namespace cli::exporter
