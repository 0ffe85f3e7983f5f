#pragma once

#include <chrono>

#include "config/gps/satellite_chart.h"
#include "support/window_fixture.h"

namespace gps_ui_test {

// The real window on a simulated device whose receiver starts at
// 2026-01-01 00:00:00 UTC, ticked by hand.
class GpsWindowTest : public testing_support::WindowTest {
 protected:
  sim::SimBus::DeviceId AddDevice(sim::DeviceConfig config = {}) {
    config.gps.startUnixSeconds = 1'767'225'600;  // 2026-01-01 00:00:00 UTC
    return bus.Add(config);
  }
  // Ticks every 10 ms of device time until `done` holds or `limit` has passed.
  template <typename Done>
  bool TickUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    for (auto t = std::chrono::milliseconds(0); t < limit; t += std::chrono::milliseconds(10)) {
      clock.Advance(std::chrono::milliseconds(10));
      Poll();
      if (done()) return true;
    }
    return false;
  }
  config::gps::SatelliteChart* Chart() { return Find<config::gps::SatelliteChart>("PicSat"); }
  bool AnyBarShowsData() {
    for (int i = 0; i < 32; ++i) {
      if (Chart()->BarAt(i).rect.height != 2) return true;
    }
    return false;
  }
};

}  // namespace gps_ui_test
