/*
 * Test doubles that record map openings and clock settings instead of performing them, so that a
 * test can check the calls.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/gps/gps_panel.h"

namespace gps_ui_test {

struct FakeMaps final : config::gps::MapOpener {
  std::vector<std::string> opened;
  void Open(const std::string& url) override { opened.push_back(url); }
};

// Records each call; the test ends it with Finish.
struct FakeSystemClock final : config::gps::SystemClock {
  struct Call {
    std::int64_t unixMicroseconds;
    bool interactive;
  };
  std::vector<Call> calls;
  Done pending;

  void SetUtc(std::int64_t unixMicroseconds, bool interactive, QObject*, Done done) override {
    calls.push_back({unixMicroseconds, interactive});
    pending = std::move(done);
  }
  // Needs a SetUtc call before it. pending is emptied before done runs, so a callback that calls
  // SetUtc again keeps its new pending.
  void Finish(bool set, const std::string& reason = {}) {
    Done done = std::move(pending);
    pending = nullptr;
    done({set, reason});
  }
};

}  // namespace gps_ui_test
