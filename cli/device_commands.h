#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/device_options.h"
#include "core/planner/pll_layout.h"
#include "core/settings/fixed_lists.h"

namespace CLI {
class App;
}

namespace cli {

// The words of `set`'s values: --drive takes the Enc1 captions ("16mA"),
// --framerate the frames per second ("25"), each list in entry order.
std::vector<std::string> DriveStrengthWords();
std::vector<std::string> FrameRateWords();
std::optional<core::settings::DriveStrength> ParseDriveStrength(std::string_view text);
std::optional<core::settings::FrameRate> ParseFrameRate(std::string_view text);

// `set --timezone`: "UTC" (or "00:00", "+00:00", "-00:00"), "+HH:MM" or
// "-HH:MM" in quarter hours from -11:45 to +12:00, or an entry's own text
// ("UTC +05:30"); nullopt for anything else.
std::optional<core::settings::TimezoneOffset> ParseTimezoneOffset(std::string_view text);

// Why `text` cannot be the value of `field` on the command line (bad usage),
// naming the field and the accepted form; empty when it can. A divider beyond
// its range is no problem here: it is clamped, with a warning, as the window
// clamps it.
std::string PllValueProblem(core::planner::PllField field, std::string_view text);

// The options of `set`; each is applied only when given.
struct SetOptions {
  std::optional<std::string> output;     // on | off
  std::optional<std::string> drive;      // 8mA | 16mA | 24mA | 32mA
  std::optional<std::string> timecode;   // on | off
  std::optional<std::string> framerate;  // 24 | 25 | 30
  std::optional<std::string> timezone;   // UTC, +HH:MM or -HH:MM, one of the list's entries
  std::optional<std::string> frequency;  // Hz, as `plan` reads it
  bool acceptInexact = false;
  std::optional<std::string> dividers;  // GPS=...,N31=...,...
  std::optional<std::string> bw;        // 0..255

  bool Any() const {
    return output || drive || timecode || framerate || timezone || frequency || acceptInexact || dividers ||
           bw;
  }
};

// Each registers its subcommand (list, show, set, factory, blink,
// register-write) on `app` and adds it to `commands`.
void AddListCommand(CLI::App& app, CommandList& commands);
void AddShowCommand(CLI::App& app, CommandList& commands);
void AddSetCommand(CLI::App& app, CommandList& commands);
void AddFactoryCommand(CLI::App& app, CommandList& commands);
void AddBlinkCommand(CLI::App& app, CommandList& commands);
void AddRegisterWriteCommand(CLI::App& app, CommandList& commands);

int RunList(const DeviceOptions& options, std::ostream& out, std::ostream& err);
int RunShow(const DeviceOptions& options, std::ostream& out, std::ostream& err);
int RunSet(const DeviceOptions& options, const SetOptions& set, std::ostream& out, std::ostream& err);
int RunFactory(const DeviceOptions& options, std::ostream& out, std::ostream& err);
int RunBlink(const DeviceOptions& options, const std::string& state, std::ostream& out, std::ostream& err);
int RunRegisterWrite(const DeviceOptions& options, const std::string& reg, const std::string& data,
                     std::ostream& out, std::ostream& err);

}  // namespace cli
