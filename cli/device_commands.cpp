/*
 * Registers the device subcommands and checks the words given to them. Each Add function creates
 * its own shared options object and goes through AddDeviceCommand, which stores two steps in the
 * command list: one that adds the options to the parser, and one that runs the command with the
 * values parsed into that object. The options therefore exist on a parser only after its define
 * step has been called. The value parsers and word lists are built on the core settings lists, so
 * the help, the checks and the parsing follow the same entries.
 */
#include "cli/device_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>

#include "cli/option_checks.h"
#include "core/planner/number_format.h"
#include "core/planner/pll_fields.h"
#include "core/settings/byte_text.h"
#include "core/settings/fixed_lists.h"

namespace cli {
namespace {

// Matching is exact and case-sensitive, as no filter is passed to IsMember: "16mA" passes where
// "16ma" does not.
CLI::Validator OneOf(std::vector<std::string> values) {
  return CLI::IsMember(std::move(values));
}

// "8mA|16mA|24mA|32mA", as the help names the values.
std::string Alternatives(const std::vector<std::string>& words) {
  std::string text;
  // The bar is put before a word once the text holds something, so there is none at either end.
  for (const std::string& word : words) text += (text.empty() ? "" : "|") + word;
  return text;
}

// The position of the word is used as the entry number, so `words` has to be in the same order as
// the entries `at` looks up. With the words 24, 25, 30, the text "25" is found at index 1 and
// gives at(1). An unknown word gives nullopt.
template <typename Value>
std::optional<Value> Named(const std::vector<std::string>& words, std::string_view text,
                           std::optional<Value> (*at)(int)) {
  const auto found = std::find(words.begin(), words.end(), text);
  return found == words.end() ? std::nullopt : at(static_cast<int>(found - words.begin()));
}

// Two decimal digits at `text[at]`, or -1.
int TwoDigitsAt(std::string_view text, std::size_t at) {
  // There is no bounds check: the caller must make sure that at + 1 is inside the text.
  // ParseTimezoneOffset calls this after it has checked for exactly six characters, with 1 and 4,
  // so the last index read is 5.
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
  if (digit(at) < 0 || digit(at + 1) < 0) return -1;
  return digit(at) * 10 + digit(at + 1);
}

// "-11:45 to +12:00": the first and the last entry of the time-zone list,
// without their "UTC ".
std::string TimezoneRange() {
  const auto offset = [](int entry) {
    // Dropping four characters relies on the first and last captions starting with "UTC ", and the
    // dereference on both entries existing.
    return core::settings::Caption(*core::settings::TimezoneOffsetAt(entry)).substr(4);
  };
  return offset(0) + " to " + offset(core::settings::kTimezoneOffsetCount - 1);
}

// "Factory defaults: 32mA, output on, 10 MHz".
std::string FactoryDescription() {
  // Only the drive strength is looked up; "output on" and "10 MHz" are fixed text and have to be
  // edited by hand if the factory settings change.
  return "Factory defaults: " + std::string(core::settings::Caption(core::settings::kFactoryDriveStrength)) +
         ", output on, 10 MHz";
}

// The options of a device command: the device options and each command's own.
struct DeviceCommandOptions {
  // One struct serves all the device commands, but each command allocates its own, so values
  // parsed for one do not show up in another. Fields a command does not register keep their
  // defaults.
  DeviceOptions device;
  SetOptions set;
  std::string blink;          // on | off
  std::string reg, data;      // register-write
  bool nothingToSet = false;  // `set` was given nothing to set
};

// CLI11 takes an empty string from a validator as acceptance and anything else as the error to
// show. The validators here only judge the text and leave it unchanged; it is kept as a string.
const CLI::Validator kTimezone(
    [](std::string& text) {
      return ParseTimezoneOffset(text)
                 ? std::string()
                 : "not an entry of the time-zone list: give UTC or +HH:MM / -HH:MM in quarter "
                   "hours from " +
                       TimezoneRange() + ", e.g. +05:30 or -03:45";
    },
    "UTC|+HH:MM|-HH:MM");

const CLI::Validator kFrequency(
    [](std::string& text) {
      return core::planner::ParseNumberSaturating(text, '.') ? std::string()
                                                             : text + " is not a frequency in Hz";
    },
    "HZ");

const CLI::Validator kBw([](std::string& text) { return PllValueProblem(core::planner::PllField::BW, text); },
                         "0..255");

}  // namespace

// BW has its own branch because it must be a byte code, while the other fields only have to be
// numbers. The kBw validator calls this too, so --bw gets the same message.
std::string PllValueProblem(core::planner::PllField field, std::string_view text) {
  const std::string name(core::planner::PllFieldName(field));
  if (field == core::planner::PllField::BW) {
    return core::planner::BwCode(text, '.')
               ? std::string()
               : name + " " + std::string(text) + ": not a byte code: give a number from 0 to 255";
  }
  return core::planner::ParseNumber(text, '.')
             ? std::string()
             : name + " " + std::string(text) + ": not a number: give digits, as " + name + "=97600";
}

std::vector<std::string> DriveStrengthWords() {
  // The order of the entries is kept, which ParseDriveStrength needs to turn a word's index back
  // into an entry.
  return {core::settings::kEnc1Entries.begin(), core::settings::kEnc1Entries.end()};
}

std::vector<std::string> FrameRateWords() {
  std::vector<std::string> words;
  // The loop has no count: it ends at the first entry for which FrameRateAt returns nothing, so a
  // rate added to that list appears in the help and the check by itself.
  for (int entry = 0; const auto rate = core::settings::FrameRateAt(entry); ++entry)
    words.push_back(std::to_string(core::settings::FramesPerSecond(*rate)));
  return words;
}

std::optional<core::settings::DriveStrength> ParseDriveStrength(std::string_view text) {
  return Named(DriveStrengthWords(), text, &core::settings::DriveStrengthAt);
}

std::optional<core::settings::FrameRate> ParseFrameRate(std::string_view text) {
  return Named(FrameRateWords(), text, &core::settings::FrameRateAt);
}

std::optional<core::settings::TimezoneOffset> ParseTimezoneOffset(std::string_view text) {
  constexpr int kQuartersPerHour = 4;
  constexpr int kMinutesPerQuarter = 15;
  // These spellings of zero are handled before the general form, which refuses a zero offset
  // further down.
  if (text == "UTC" || text == "00:00" || text == "+00:00" || text == "-00:00")
    return core::settings::TimezoneOffset{};
  // An entry's own text: "UTC " before the sign.
  if (text.starts_with("UTC ")) text.remove_prefix(4);
  // The length and the fixed positions are checked first, so that the digit lookups below stay
  // inside the text. "+5:30" has five characters and is refused; the hour needs two digits.
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
  const int hours = TwoDigitsAt(text, 1);
  const int minutes = TwoDigitsAt(text, 4);
  if (hours < 0 || minutes < 0 || minutes >= 60 || minutes % kMinutesPerQuarter != 0) return std::nullopt;
  // The sign applies to hours and minutes together: "-03:45" is -(3 * 4 + 45 / 15) = -15 quarters,
  // and "+05:30" is 5 * 4 + 2 = 22.
  const int quarters = (text[0] == '-' ? -1 : 1) * (hours * kQuartersPerHour + minutes / kMinutesPerQuarter);
  // UTC itself is "UTC" alone; an offset beyond the list names no entry.
  const auto offset = core::settings::TimezoneOffset{quarters};
  // The hours have no limit of their own, so the list decides: "+12:00" gives 48 quarters, its
  // last entry, while "+12:15" gives 49 and is refused. "UTC +00:00" ends up here with 0 quarters
  // and is refused as well.
  if (quarters == 0 || !core::settings::TimezoneOffsetAt(core::settings::EntryOf(offset)))
    return std::nullopt;
  return offset;
}

namespace {

// The options, checks and help of "set", added once the command line names it.
void DefineSet(CLI::App* set, const std::shared_ptr<DeviceCommandOptions>& options) {
  // CLI11 stores references to these fields and fills them during parsing, so the object behind
  // `options` must outlive the parser's use of them. The callback below and the stored command
  // both share its ownership.
  SetOptions& s = options->set;
  set->add_option("--output", s.output, "switch the output on or off")
      ->check(OneOf({"on", "off"}))
      ->option_text("on|off");
  set->add_option("--drive", s.drive, "output drive strength")
      ->check(OneOf(DriveStrengthWords()))
      ->option_text(Alternatives(DriveStrengthWords()));
  set->add_option("--timecode", s.timecode, "switch the timecode generator on or off")
      ->check(OneOf({"on", "off"}))
      ->option_text("on|off");
  set->add_option("--framerate", s.framerate, "timecode frame rate, frames per second")
      ->check(OneOf(FrameRateWords()))
      ->option_text(Alternatives(FrameRateWords()));
  set->add_option("--timezone", s.timezone, "timecode time-zone offset, in quarter hours")
      ->check(kTimezone)
      ->option_text("UTC|+HH:MM|-HH:MM");
  auto* frequency = set->add_option("--frequency", s.frequency,
                                    "output frequency in Hz, found as \"Set frequency\" finds it (not with "
                                    "--dividers or --bw)")
                        ->check(kFrequency)
                        ->option_text("HZ");
  set->add_flag("--accept-inexact", s.acceptInexact,
                "with --frequency: take the nearest frequency when none is exact");
  auto* dividers =
      set->add_option("--dividers", s.dividers,
                      "divider fields as FIELD=VALUE,... (GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, "
                      "NC2_LS, BW), clamped as the window's \"Update\" clamps them")
          ->option_text("FIELD=VALUE,...");
  auto* bw = set->add_option("--bw", s.bw, "the BW code sent with the dividers (alone or with --dividers)")
                 ->check(kBw)
                 ->option_text("0..255");
  // In CLI11 an exclusion works both ways, so the order of the two options on the command line
  // does not matter. --dividers and --bw are not excluded from each other and can be combined.
  frequency->excludes(dividers);
  // --frequency chooses its own BW with the dividers it finds.
  frequency->excludes(bw);
  // `set` with nothing to set is bad usage that shows its help.
  set->callback([options] {
    // CLI11 runs this callback once the subcommand has been parsed. The flag is set before the
    // throw because CallForHelp is also what a plain help request raises; the flag is what tells
    // the two apart in helpAsBadUsage.
    if (options->set.Any()) return;
    options->nothingToSet = true;
    throw CLI::CallForHelp();
  });
}

// A device command: the device options besides what `define` adds, on
// options of its own.
void AddDeviceCommand(CommandList& commands, CLI::App* parser,
                      const std::shared_ptr<DeviceCommandOptions>& options, std::function<void()> define,
                      std::function<int(const Streams&)> run) {
  // `parser` is a plain pointer owned by the CLI11 app, so the stored steps are usable only while
  // that app exists. The options are held by shared pointer and need no such care.
  commands.push_back({.parser = parser,
                      .define =
                          [parser, options, define = std::move(define)] {
                            AddDeviceOptions(*parser, options->device);
                            // Commands without options of their own pass an empty function, and
                            // calling that would throw std::bad_function_call.
                            if (define) define();
                          },
                      .run = std::move(run)});
}

}  // namespace

void AddListCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  AddDeviceCommand(
      commands,
      app.add_subcommand("list", "List the attached devices: serial number, mode, firmware, access"), options,
      {}, [options](const Streams& streams) { return RunList(options->device, streams.out, streams.err); });
}

void AddShowCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  CLI::App* show = app.add_subcommand("show", "Show a device's identity, settings and lock state");
  AddDeviceCommand(
      commands, show, options,
      [show] {
        show->footer(
            "Answers at once: the lock flags are those of the first input report, so a receiver that is\n"
            "still looking for its fix shows \"No GPS signal\". To wait for the lock, with the fix,\n"
            "satellites and clock drift, use quorvel-cli status (or status --watch).");
      },
      [options](const Streams& streams) { return RunShow(options->device, streams.out, streams.err); });
}

void AddSetCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  CLI::App* set =
      app.add_subcommand("set",
                         "Change a device's settings, in this order: output, drive strength, timecode, "
                         "then the output frequency "
                         "or the dividers and BW; answers with the settings read back");
  AddDeviceCommand(
      commands, set, options, [set, options] { DefineSet(set, options); },
      [options](const Streams& streams) {
        return RunSet(options->device, options->set, streams.out, streams.err);
      });
  // back() is the entry AddDeviceCommand has just appended, so this has to follow that call
  // directly. Returning nullopt leaves a help request as ordinary help; a text turns it into bad
  // usage with that message.
  commands.back().helpAsBadUsage = [options]() -> std::optional<std::string> {
    if (!options->nothingToSet) return std::nullopt;
    return "set: nothing to set";
  };
}

void AddFactoryCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  // The description is built at registration, since the list of commands shows it before any
  // command is chosen. The empty braces mean there is nothing to define beyond the device options.
  AddDeviceCommand(
      commands, app.add_subcommand("factory", FactoryDescription()), options, {},
      [options](const Streams& streams) { return RunFactory(options->device, streams.out, streams.err); });
}

void AddBlinkCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  CLI::App* blink = app.add_subcommand("blink", "Blink the device's LED, or stop it");
  AddDeviceCommand(
      commands, blink, options,
      [blink, options] {
        // The check lets through exactly "on" or "off", so RunBlink receives one of these two
        // words.
        blink->add_option("STATE", options->blink, "on or off")
            ->required()
            ->check(OneOf({"on", "off"}))
            ->option_text("on|off");
      },
      [options](const Streams& streams) {
        return RunBlink(options->device, options->blink, streams.out, streams.err);
      });
}

void AddRegisterWriteCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<DeviceCommandOptions>();
  CLI::App* registerWrite =
      app.add_subcommand("register-write", "Write one byte into a register of the device");
  AddDeviceCommand(
      commands, registerWrite, options,
      [registerWrite, options] {
        // CLI11 fills positional arguments in the order they are added, so REG must be added
        // before DATA. Parsing only refuses empty text; both values reach RunRegisterWrite as
        // typed, without a range check here.
        registerWrite->add_option("REG", options->reg, "register: 0 to 255, or &H00 to &HFF")
            ->required()
            ->check(NonEmpty())
            ->option_text("BYTE");
        registerWrite->add_option("DATA", options->data, "value: 0 to 255, or &H00 to &HFF")
            ->required()
            ->check(NonEmpty())
            ->option_text("BYTE");
      },
      [options](const Streams& streams) {
        return RunRegisterWrite(options->device, options->reg, options->data, streams.out, streams.err);
      });
}

}  // namespace cli
