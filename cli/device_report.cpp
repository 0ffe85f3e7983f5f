/*
 * Turns what a session has read from a device into a command's answer, as JSON or as captioned
 * lines, and the status of a send into words and a failure kind. Answer gathers the report from an
 * open device and hands it to one of two writers. They walk the same state but treat a missing
 * part differently: ReportJson keeps the key and writes null, while PrintReport leaves lines out
 * or their values empty. Check is called after a send: it lets a sent command pass and otherwise
 * fails the Reply, with FailureOf choosing the kind and Describe the words.
 */
#include "cli/device_report.h"

#include <cmath>

#include "cli/device_options.h"
#include "cli/terminal_text.h"
#include "core/planner/number_format.h"
#include "core/planner/pll_fields.h"
#include "core/planner/pll_layout.h"
#include "core/settings/fixed_lists.h"
#include "core/settings/identity_text.h"

namespace cli {
namespace {

using core::settings::SettingsBlock;
using Json = nlohmann::ordered_json;

// The output frequency of the dividers, as Out1Freq shows it ("" for a zero divider).
std::string OutputHz(const SettingsBlock& block) {
  return core::planner::ShowDerivedFrequencies(core::planner::ToFieldTexts(block.pll), '.').value_or("");
}

Json OutputHzJson(const SettingsBlock& block) {
  const double hz = core::planner::DerivedOutputHz(block.pll);
  // JSON has no number for infinity or NaN, so a frequency that the dividers cannot give is
  // answered as null.
  if (!std::isfinite(hz)) return nullptr;
  // Whole frequencies as integers, as `plan` writes them.
  if (hz == std::floor(hz) && std::fabs(hz) < 9e15) return static_cast<std::int64_t>(hz);
  // Fractions, and magnitudes from 9e15 up, stay doubles. The bound lies just under 2^53 (about
  // 9.007e15), up to which a double holds every integer exactly, and it keeps the cast well inside
  // the range of int64. So 10000000.0 is written as 10000000, and 10000000.5 keeps its fraction.
  return hz;
}

// The name of a locked control in the answer: the window's control name.
std::string_view ControlName(core::session::FrequencyControl control) {
  using core::session::FrequencyControl;
  // These strings go into the answer's locked_controls, so changing one changes the JSON. Some
  // differ from their enumerator: Frequency gives Out1Freq and Update gives SetFreq. A value
  // outside the enumerators falls through to an empty name.
  switch (control) {
    case FrequencyControl::Frequency:
      return "Out1Freq";
    case FrequencyControl::FindFrequency:
      return "FindFreq";
    case FrequencyControl::GPS:
      return "GPS";
    case FrequencyControl::N31:
      return "N31";
    case FrequencyControl::N2_HS:
      return "N2_HS";
    case FrequencyControl::N2_LS:
      return "N2_LS";
    case FrequencyControl::N1_HS:
      return "N1_HS";
    case FrequencyControl::NC1_LS:
      return "NC1_LS";
    case FrequencyControl::BW:
      return "BW";
    case FrequencyControl::Update:
      return "SetFreq";
    case FrequencyControl::Factory:
      return "Factory";
  }
  return {};
}

// An absent text becomes null, which keeps it apart from one that is present but empty.
Json OptionalText(const std::optional<std::string>& text) {
  return text ? Json(JsonText(*text)) : Json(nullptr);
}

}  // namespace

// ordered_json keeps the order of insertion, so the order of the statements below is the order of
// the keys in the output.
nlohmann::ordered_json ReportJson(const DeviceReport& report) {
  const auto& state = report.state;
  Json json;
  json["serial"] = JsonText(report.serial);
  json["manufacturer"] = OptionalText(state.manufacturer);
  json["product"] = OptionalText(state.product);
  json["firmware"] = FirmwareText(state.versionNumber);
  json["version_number"] = state.versionNumber;
  // Null when the settings could not be read. Each value taken from the block tests this pointer,
  // so the set of keys stays the same and only the values turn to null.
  const SettingsBlock* block = state.block ? &*state.block : nullptr;
  json["output_enabled"] = block ? Json(block->outputEnabled) : Json(nullptr);
  json["drive_strength"] = block ? Json(core::settings::Caption(block->driveStrength)) : Json(nullptr);
  json["output_hz"] = block ? OutputHzJson(*block) : Json(nullptr);
  Json dividers = Json::object();
  for (const auto& slot : core::planner::kPllLayout) {
    // The names come from the layout and not from the block, so without a block the object still
    // lists every divider, each with null.
    dividers[std::string(core::planner::PllFieldName(slot.field))] =
        block ? Json(core::planner::FieldOf(block->pll, slot.field)) : Json(nullptr);
  }
  json["dividers"] = dividers;
  const auto& timecode = state.timecode;
  // False says that timecode is off; null says that the state holds no timecode settings at all.
  json["timecode"] = timecode ? Json(timecode->on) : Json(nullptr);
  json["framerate"] = timecode ? Json(core::settings::Caption(timecode->frameRate)) : Json(nullptr);
  json["timezone"] = timecode ? Json(core::settings::Caption(timecode->timezone)) : Json(nullptr);
  json["timecode_locked"] = state.timecodeLocked;
  // Made an array explicitly: a default-constructed Json is null, and an unlocked device has to
  // answer [] here.
  Json locked = Json::array();
  if (state.timecodeLocked) {
    for (const auto control : core::session::kTimecodeLockedControls) locked.push_back(ControlName(control));
  }
  json["locked_controls"] = locked;
  const auto& flags = report.statusFlags;
  // A set bit means a loss. Flags of 0x02 give gps_signal_lost false and pll_lock_lost true;
  // without an input report both are null, since neither is known.
  json["gps_signal_lost"] = flags ? Json((*flags & 0x01) != 0) : Json(nullptr);
  json["pll_lock_lost"] = flags ? Json((*flags & 0x02) != 0) : Json(nullptr);
  return json;
}

void PrintReport(const DeviceReport& report, std::ostream& out) {
  const auto& state = report.state;
  out << "Serial number: " << TerminalText(report.serial) << "\n";
  out << "Made by: " << TerminalText(state.manufacturer.value_or("")) << "\n";
  out << "Device name: " << TerminalText(state.product.value_or("")) << "\n";
  out << "Firmware version: " << FirmwareText(state.versionNumber) << "\n";
  if (state.block) {
    const SettingsBlock& block = *state.block;
    out << "Output: " << (block.outputEnabled ? "enabled" : "disabled") << "\n";
    out << "Drive strength: " << core::settings::Caption(block.driveStrength) << "\n";
    out << "Output, Hz: " << OutputHz(block) << "\n";
    for (const auto& slot : core::planner::kPllLayout) {
      out << core::planner::PllFieldName(slot.field) << ": " << core::planner::FieldOf(block.pll, slot.field)
          << "\n";
    }
    // Timecode lines appear only along with a settings block, whereas ReportJson answers the two
    // independently.
    if (const auto& timecode = state.timecode) {
      out << "Timecode: " << (timecode->on ? "enabled" : "disabled") << "\n";
      out << "Framerate: " << core::settings::Caption(timecode->frameRate) << "\n";
      out << "Timezone offset: " << core::settings::Caption(timecode->timezone) << "\n";
    }
  }
  if (state.timecodeLocked) out << "The output frequency is locked while timecode is on.\n";
  if (report.statusFlags) {
    // The same two bits as in ReportJson, where set means lost. Without an input report neither
    // line is printed.
    out << ((*report.statusFlags & 0x01) ? "No GPS signal" : "GPS signal OK") << "\n";
    out << ((*report.statusFlags & 0x02) ? "No PLL lock" : "PLL lock OK") << "\n";
  }
}

}  // namespace cli

namespace cli {

void Answer(OpenDevice& device, bool json, std::ostream& out) {
  // The report refers to the device's state instead of copying it, so it must not outlive
  // `device`. The flags are fetched at this moment, while the state is that of the last settings
  // read.
  const DeviceReport report{device.Serial(), device.State(), device.ReadStatusFlags()};
  if (json) {
    out << JsonLine(Ok(ReportJson(report))) << "\n";
  } else {
    PrintReport(report, out);
  }
}

std::string Describe(core::session::SendStatus status) {
  using core::session::SendStatus;
  // The texts finish Check's "... not done: " sentence, hence the small first letter and no full
  // stop. The two statuses for settings that are not there yet share one text.
  switch (status) {
    case SendStatus::Sent:
      return "sent";
    case SendStatus::Refused:
      return "the device refused it (unplugged?)";
    case SendStatus::NotConnected:
      return "no device is open";
    case SendStatus::SettingsNotLoaded:
    case SendStatus::ListNotReady:
      return "the device's settings have not been read";
    case SendStatus::TimecodeLocked:
      return "the output frequency is locked while timecode is on: switch timecode off first "
             "(quorvel-cli set --timecode off)";
    case SendStatus::InvalidValue:
      return "a value the command cannot carry";
    case SendStatus::NoTimecode:
      return "the device's firmware has no timecode generator";
  }
  return {};
}

Failure FailureOf(core::session::SendStatus status) {
  // Every status but the lock counts as the device's failure, even Sent, so ask only about a
  // command that did not go out.
  return status == core::session::SendStatus::TimecodeLocked ? Failure::Locked : Failure::DeviceFailed;
}

bool Check(const core::session::SendOutcome& outcome, std::string_view command, Reply& reply) {
  if (outcome.status == core::session::SendStatus::Sent) return true;
  // For the command "set" and the status NotConnected the message reads "set not done: no device
  // is open".
  reply.Fail(FailureOf(outcome.status), std::string(command) + " not done: " + Describe(outcome.status));
  return false;
}

}  // namespace cli
