#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/device_options.h"
#include "cli/device_rounds.h"
#include "cli/receiver_readings.h"
#include "core/gps/input_reports.h"
#include "core/gps/nav_decoder.h"
#include "core/session/device_session.h"
#include "platform/clock.h"

namespace CLI {
class App;
}

namespace cli {

struct StatusOptions {
  DeviceOptions device;
  bool watch = false;
  double timeoutSeconds = 30;  // without watch: how long to wait for a complete status
};

// Registers the "status" subcommand on `app` and adds it to `commands`.
void AddStatusCommand(CLI::App& app, CommandList& commands);

// What the device and its receiver reported last; each part empty until it arrives.
struct StatusView : ReceiverReadings {
  std::string serial;  // Latin-1, as the device reports it
  std::uint16_t versionNumber = 0;

  // What has not arrived, in the order of the output ("NAV-PVT", ...); empty when complete.
  std::vector<std::string_view> Missing() const;
};

// The status as "caption: value" lines, the device's identity first when asked;
// a part that has not arrived gives no line.
std::vector<std::string> StatusLines(const StatusView& view, bool identity);
// The status as JSON (with "ok"; null for what has not arrived).
nlohmann::ordered_json StatusJson(const StatusView& view);

// The rounds of `status` on the window's poller: each read's lock indicators
// and messages go into the view, each NAV-CLOCK's drift to the device (then
// the settings read, as the window does); a lost device is looked for by its
// serial number every round and read back once found (which switches the
// receiver's messages on again). Its loss and return are said once each on `notes`.
class StatusRounds {
 public:
  // `session` is open on the device `view.serial` and its settings were read back.
  StatusRounds(core::session::DeviceSession& session, StatusView& view, std::ostream& notes);

  // One round; calls `onFix` after each NAV-PVT, with the view as it then
  // stands. Returns how long to wait for the next round.
  std::chrono::milliseconds Round(const std::function<void()>& onFix = {});

 private:
  StatusView& m_view;
  DeviceRounds m_rounds;
};

// How the rounds wait: the clock that measures the timeout, the pause between
// rounds and the termination signal caught (0: none). The program waits on
// the machine's clock and the signal pipe, a test on a ManualClock.
struct StatusPace {
  platform::Clock& clock;
  std::function<void(std::chrono::milliseconds)> pause;
  std::function<int()> caughtSignal;
};

// How a run of the rounds ended: its exit status, or the signal that ended it.
struct StatusEnd {
  int status = 0;
  int signal = 0;  // not 0: a termination signal came first; close, then end by it
};

// Without --watch: rounds until the view is complete, then prints it; when
// `timeout` passes first, prints what arrived and fails with the kind
// "timeout", naming what did not arrive.
StatusEnd WaitForStatus(core::session::DeviceSession& session, StatusView& view,
                        std::chrono::microseconds timeout, const StatusPace& pace, bool json,
                        std::ostream& out, std::ostream& err);

// With --watch: the identity lines (text only), then a line per NAV-PVT,
// flushed, until a termination signal.
StatusEnd WatchStatus(core::session::DeviceSession& session, StatusView& view, const StatusPace& pace,
                      bool json, std::ostream& out, std::ostream& err);

// Opens the device as the window does and runs one of the two above; closes
// as the window's close does. Ended by a signal, ends the process by it.
int RunStatus(const StatusOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli
