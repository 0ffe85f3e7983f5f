#include "cli/device_commands.h"

#include <CLI/CLI.hpp>

#include "cli/option_checks.h"
#include "core/planner/number_format.h"
#include "core/planner/pll_fields.h"
#include "core/settings/byte_text.h"
#include "core/settings/fixed_lists.h"

namespace cli {
namespace {

CLI::Validator OneOf(std::vector<std::string> values) {
  return CLI::IsMember(std::move(values));
}

const CLI::Validator kTimezone(
    [](std::string& text) {
      return TimezoneEntry(text)
                 ? std::string()
                 : "not an entry of the time-zone list: give UTC or +HH:MM / -HH:MM in quarter "
                   "hours from -11:45 to +12:00, e.g. +05:30 or -03:45";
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

std::optional<int> TimezoneEntry(std::string_view text) {
  std::string wanted(text);
  if (wanted == "+00:00" || wanted == "-00:00" || wanted == "00:00") wanted = "UTC";
  if (!wanted.empty() && (wanted.front() == '+' || wanted.front() == '-')) wanted = "UTC " + wanted;
  const auto entries = core::settings::TimezoneOffsetEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == wanted) return static_cast<int>(i);
  }
  return std::nullopt;
}

DeviceCommands AddDeviceCommands(CLI::App& app, DeviceCommandOptions& options) {
  DeviceCommands commands{};

  commands.list =
      app.add_subcommand("list", "List the attached devices: serial number, mode, firmware, access");
  AddDeviceOptions(*commands.list, options.device);

  commands.show = app.add_subcommand("show", "Show a device's identity, settings and lock state");
  AddDeviceOptions(*commands.show, options.device);

  CLI::App* set = commands.set =
      app.add_subcommand("set",
                         "Change a device's settings, in this order: output, drive strength, timecode, then "
                         "the output frequency "
                         "or the dividers and BW; answers with the settings read back");
  AddDeviceOptions(*set, options.device);
  SetOptions& s = options.set;
  set->add_option("--output", s.output, "switch the output on or off")
      ->check(OneOf({"on", "off"}))
      ->option_text("on|off");
  set->add_option("--drive", s.drive, "output drive strength")
      ->check(OneOf({"8mA", "16mA", "24mA", "32mA"}))
      ->option_text("8mA|16mA|24mA|32mA");
  set->add_option("--timecode", s.timecode, "switch the timecode generator on or off")
      ->check(OneOf({"on", "off"}))
      ->option_text("on|off");
  set->add_option("--framerate", s.framerate, "timecode frame rate, frames per second")
      ->check(OneOf({"24", "25", "30"}))
      ->option_text("24|25|30");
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
  frequency->excludes(dividers);
  // --frequency chooses its own BW with the dividers it finds.
  frequency->excludes(bw);
  set->callback([&options] {
    if (options.set.Any()) return;
    options.nothingToSet = true;
    throw CLI::CallForHelp();
  });

  commands.factory = app.add_subcommand("factory", "Factory defaults: 32mA, output on, 10 MHz");
  AddDeviceOptions(*commands.factory, options.device);

  commands.blink = app.add_subcommand("blink", "Blink the device's LED, or stop it");
  AddDeviceOptions(*commands.blink, options.device);
  commands.blink->add_option("STATE", options.blink, "on or off")
      ->required()
      ->check(OneOf({"on", "off"}))
      ->option_text("on|off");

  commands.registerWrite =
      app.add_subcommand("register-write", "Write one byte into a register of the device");
  AddDeviceOptions(*commands.registerWrite, options.device);
  commands.registerWrite->add_option("REG", options.reg, "register: 0 to 255, or &H00 to &HFF")
      ->required()
      ->check(NonEmpty())
      ->option_text("BYTE");
  commands.registerWrite->add_option("DATA", options.data, "value: 0 to 255, or &H00 to &HFF")
      ->required()
      ->check(NonEmpty())
      ->option_text("BYTE");
  return commands;
}

}  // namespace cli
