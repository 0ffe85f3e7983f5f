/*
 * Collects a device's lock indicators and receiver messages into one view and prints it as text or
 * JSON. RunStatus opens the device, fills in the view's identity and hands it to WaitForStatus or
 * WatchStatus. Both loop over StatusRounds, whose rounds update the view and say how long to
 * pause; the first stops when nothing is missing or time is up, the second prints from the fix
 * callback. A caught signal travels back in StatusEnd, so that the process ends by it only after
 * the device is closed.
 */
#include "cli/status_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <memory>
#include <sstream>

#include "cli/exit_status.h"
#include "cli/reply.h"
#include "cli/terminal_text.h"
#include "platform/fd_wait.h"
#include "platform/termination_signals.h"

namespace cli {
namespace {

namespace signals = platform::termination_signals;
using Json = nlohmann::ordered_json;

constexpr double kMaxTimeoutSeconds = 3600;

// Follows the CLI11 convention: an empty string accepts the text, any other string is the reason
// for refusing it.
const CLI::Validator kTimeout(
    [](std::string& text) {
      double seconds = 0;
      std::istringstream in(text);
      // The eof test refuses trailing characters: "30s" yields 30 but leaves the "s" unread. 0 is
      // refused, 3600 is still accepted.
      if (!(in >> seconds) || !in.eof() || !(seconds > 0) || seconds > kMaxTimeoutSeconds) {
        return std::string("is not a number of seconds above 0 and up to 3600");
      }
      return std::string();
    },
    "S");

// The fix type is the index into the table: 3 gives "3D", while 6 is past the end and gives "type
// 6".
std::string FixCaption(std::uint8_t fixType) {
  static constexpr std::array<const char*, 6> kCaptions{"no fix", "dead reckoning only",     "2D",
                                                        "3D",     "GNSS and dead reckoning", "time only"};
  return fixType < kCaptions.size() ? kCaptions[fixType] : "type " + std::to_string(fixType);
}

// Same indexing as FixCaption, but a type past the table becomes null; StatusJson still gives its
// number under "fix_type".
Json FixWord(std::uint8_t fixType) {
  static constexpr std::array<const char*, 6> kWords{"none", "dead_reckoning",      "2d",
                                                     "3d",   "gnss_dead_reckoning", "time_only"};
  return fixType < kWords.size() ? Json(kWords[fixType]) : Json(nullptr);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(separator)) + part;
  return text;
}

// `of` is called only when there is a value, so the callers' lambdas need no check of their own.
template <typename T, typename F>
Json OrNull(const std::optional<T>& value, F&& of) {
  return value ? Json(of(*value)) : Json(nullptr);
}

}  // namespace

// WaitForStatus takes an empty result as completion. The tests are on the optionals, so a
// satellite list that arrived with no entries counts as present.
std::vector<std::string_view> StatusView::Missing() const {
  std::vector<std::string_view> missing;
  if (!lock) missing.push_back("the lock indicators");
  if (!fix) missing.push_back("NAV-PVT");
  if (!satellites) missing.push_back("NAV-SVINFO");
  if (!clock) missing.push_back("NAV-CLOCK");
  return missing;
}

std::vector<std::string> StatusLines(const StatusView& view, bool identity) {
  std::vector<std::string> lines;
  if (identity) {
    lines.push_back("Serial number: " + TerminalText(view.serial));
    lines.push_back("Firmware version: " + FirmwareText(view.versionNumber));
  }
  if (view.lock) {
    lines.emplace_back(view.lock->noGpsSignal ? "No GPS signal" : "GPS signal OK");
    lines.emplace_back(view.lock->noPllLock ? "No PLL lock" : "PLL lock OK");
  }
  if (view.fix) lines.push_back("Fix: " + FixCaption(view.fix->fixType));
  // One line from two messages that arrive independently: "9 used of 14 seen" with both, "9 used"
  // or "14 seen" with one.
  if (view.fix || view.satellites) {
    std::string satellites = "Satellites: ";
    if (view.fix) satellites += std::to_string(view.fix->satellitesUsed) + " used";
    if (view.fix && view.satellites) satellites += " of ";
    if (view.satellites) satellites += std::to_string(view.satellites->size()) + " seen";
    lines.push_back(satellites);
  }
  if (view.fix) {
    // Fix type 0 hides the position only; the UTC text below is printed for every fix type.
    lines.push_back(view.fix->fixType == 0 ? "Position: unknown" : view.fix->position);
    lines.push_back(view.fix->utc);
  }
  if (view.clock) {
    lines.push_back("Clock drift: " + std::to_string(view.clock->drift) + " ns/s");
    lines.push_back("Clock accuracy: " + std::to_string(view.clock->accuracy) + " ps/s");
  }
  return lines;
}

// Every key is written on every call, with null for what is unknown, so a script can rely on the
// same set of keys.
nlohmann::ordered_json StatusJson(const StatusView& view) {
  Json json;
  json["serial"] = JsonText(view.serial);
  json["firmware"] = FirmwareText(view.versionNumber);
  json["version_number"] = view.versionNumber;
  json["gps_signal_lost"] = OrNull(view.lock, [](const auto& lock) { return lock.noGpsSignal; });
  json["pll_lock_lost"] = OrNull(view.lock, [](const auto& lock) { return lock.noPllLock; });
  const auto& fix = view.fix;
  json["fix_type"] = OrNull(fix, [](const core::gps::PvtUpdate& f) { return f.fixType; });
  json["fix"] = fix ? FixWord(fix->fixType) : Json(nullptr);
  json["satellites_used"] = OrNull(fix, [](const core::gps::PvtUpdate& f) { return f.satellitesUsed; });
  json["satellites_seen"] = OrNull(view.satellites, [](const auto& bars) { return bars.size(); });
  // Empty for fix type 0 as well as for no fix message, which turns the three position values
  // below to null together.
  const std::optional<core::gps::PvtUpdate> located = fix && fix->fixType != 0 ? fix : std::nullopt;
  // Scaled integers become degrees here and metres below: 473000000 gives 47.3, and a height of
  // 408500 gives 408.5.
  json["latitude"] = OrNull(located, [](const core::gps::PvtUpdate& f) { return f.latitude / 1e7; });
  json["longitude"] = OrNull(located, [](const core::gps::PvtUpdate& f) { return f.longitude / 1e7; });
  json["height_m"] = OrNull(located, [](const core::gps::PvtUpdate& f) { return f.height / 1e3; });
  // A fix can be present without a clock time, so both are tested before the dereference.
  json["utc"] = fix && fix->clockTime ? Json(core::gps::IsoText(*fix->clockTime)) : Json(nullptr);
  json["clock_drift"] = OrNull(view.clock, [](const auto& clock) { return clock.drift; });
  json["clock_accuracy"] = OrNull(view.clock, [](const auto& clock) { return clock.accuracy; });
  return Ok(json);
}

// The view is held by reference and must outlive this object; its serial must be filled in
// beforehand, because it is passed on here.
StatusRounds::StatusRounds(core::session::DeviceSession& session, StatusView& view, std::ostream& notes)
    : m_view(view), m_rounds(session, view.serial, "status", notes) {}

std::chrono::milliseconds StatusRounds::Round(const std::function<void()>& onFix) {
  const DeviceRounds::Round round = m_rounds.Next();
  // A round without a read leaves the view as it was, so earlier values stay on show while nothing
  // arrives.
  if (round.read) m_view.Take(*round.read, onFix);
  return round.next;
}

StatusEnd WaitForStatus(core::session::DeviceSession& session, StatusView& view,
                        std::chrono::microseconds timeout, const StatusPace& pace, bool json,
                        std::ostream& out, std::ostream& err) {
  StatusRounds rounds(session, view, err);
  // Taken before the first round, so the time that round needs counts against the timeout.
  const std::chrono::microseconds deadline = pace.clock.Now() + timeout;
  while (true) {
    if (const int signal = pace.caughtSignal()) return {kExitFailed, signal};
    const std::chrono::milliseconds wait = rounds.Round();
    const std::vector<std::string_view> missing = view.Missing();
    // Tested ahead of the deadline, so a status completed by a round that ran past it still
    // succeeds.
    if (missing.empty()) {
      if (json) {
        out << JsonLine(StatusJson(view)) << "\n";
      } else {
        for (const std::string& line : StatusLines(view, true)) out << line << "\n";
      }
      return {kExitOk, 0};
    }
    const std::chrono::microseconds now = pace.clock.Now();
    if (now >= deadline) {
      // With JSON the partial status is left out, which leaves the failure object as the only
      // answer on the output stream.
      if (!json) {
        for (const std::string& line : StatusLines(view, true)) out << line << "\n";
      }
      std::ostringstream message;
      message << "no complete status within " << std::chrono::duration<double>(timeout).count() << " s: ";
      for (std::size_t i = 0; i < missing.size(); ++i) message << (i ? ", " : "") << missing[i];
      message << " did not arrive";
      return {Reply(json, out, err, "quorvel-cli status").Fail(Failure::Timeout, message.str()), 0};
    }
    // The pause does not run past the deadline. Rounding up matters near the end: 400 microseconds
    // left gives 1 ms, where truncation would give 0 and spin.
    pace.pause(std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
}

StatusEnd WatchStatus(core::session::DeviceSession& session, StatusView& view, const StatusPace& pace,
                      bool json, std::ostream& out, std::ostream& err) {
  StatusRounds rounds(session, view, err);
  if (!json) {
    for (const std::string& line : StatusLines(view, true)) out << line << "\n";
    out.flush();
  }
  // Runs inside the view's Take, once per NAV-PVT, so a read holding two of them prints two lines.
  const auto line = [&] {
    if (json) {
      out << JsonLine(StatusJson(view)) << std::endl;
    } else {
      out << Joined(StatusLines(view, false), "; ") << std::endl;
    }
  };
  while (true) {
    // A signal is the normal way out of watching, hence kExitOk here and kExitFailed in
    // WaitForStatus.
    if (const int signal = pace.caughtSignal()) return {kExitOk, signal};
    pace.pause(rounds.Round(line));
  }
}

namespace {

// The options, checks and help of "status", added once the command line names it.
void DefineStatus(CLI::App* command, StatusOptions& options) {
  AddDeviceOptions(*command, options.device);
  auto* watch = command->add_flag("--watch", options.watch,
                                  "print a line for every NAV-PVT (one a second) until SIGINT or SIGTERM");
  command
      ->add_option("--timeout", options.timeoutSeconds,
                   "without --watch: wait at most S seconds for a complete status (default 30, up to 3600)")
      ->check(kTimeout)
      ->excludes(watch)
      ->option_text("S");
  command->footer(
      "Opens the device as the configuration window does (so that its receiver sends NAV-PVT, NAV-SVINFO\n"
      "and NAV-CLOCK) and waits for a complete status: the lock indicators of the input reports, one\n"
      "NAV-PVT (fix, satellites used, position, UTC), one NAV-SVINFO (satellites seen) and one NAV-CLOCK\n"
      "(clock drift and its accuracy), then prints it with the device's serial number and firmware.\n"
      "When the time runs out it prints what arrived, says what did not, and exits with 1. Passes the\n"
      "clock drift to the device as the window does, waits for the device when it is unplugged (without\n"
      "--watch, until the time runs out), and ends on SIGINT or SIGTERM as the window's close does.");
}

}  // namespace

void AddStatusCommand(CLI::App& app, CommandList& commands) {
  // Shared by both callbacks below, because the options the parser writes into must outlive this
  // function.
  const auto shared = std::make_shared<StatusOptions>();
  CLI::App* command = app.add_subcommand(
      "status",
      "Show the GPS lock of a device: lock indicators, fix, satellites, position, UTC, clock drift");
  commands.push_back(
      {.parser = command,
       .define = [command, shared] { DefineStatus(command, *shared); },
       .run = [shared](const Streams& streams) { return RunStatus(*shared, streams.out, streams.err); }});
}

int RunStatus(const StatusOptions& options, std::ostream& out, std::ostream& err) {
  Reply reply(options.device.json, out, err);
  if (const std::string problem = UsageProblem(options.device); !problem.empty()) {
    return reply.Fail(Failure::Usage, problem);
  }
  // Comes before the device is opened, so a signal caught during the opening is seen by the loop's
  // first check.
  if (!signals::Install()) {
    err << "quorvel-cli status: cannot set up the handling of termination signals\n";
    return kExitFailed;
  }
  StatusEnd end;
  {
    // Closed (as the window's close) before the process ends by a signal.
    const std::unique_ptr<OpenDevice> device = OpenDevice::Open(options.device, reply);
    if (!device) return reply.Status();
    StatusView view;
    // Has to be set before the rounds are constructed, since they take the serial number from the
    // view.
    view.serial = device->Serial();
    view.versionNumber = device->State().versionNumber;
    platform::SteadyClock clock;
    const StatusPace pace{clock,
                          [](std::chrono::milliseconds wait) {
                            // Waiting on the signal descriptor lets a signal cut the pause short.
                            const platform::WaitFd fds[] = {{signals::ReadFd(), false}};
                            platform::WaitForAny(fds, wait);
                          },
                          signals::Caught};
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(options.timeoutSeconds));
    end = options.watch
              ? WatchStatus(device->Session(), view, pace, options.device.json, out, err)
              : WaitForStatus(device->Session(), view, timeout, pace, options.device.json, out, err);
  }
  // Stays outside the block: inside it, the process would end before the unique_ptr's destructor
  // had run.
  if (end.signal != 0) signals::EndBySignal(end.signal);
  return end.status;
}

}  // namespace cli
