// `set`: the window's settings from the command line, sent in one order:
// output, drive strength, timecode (on/off, frame rate, time zone), then the
// output frequency or the dividers and BW. The answer is the state read back.
#include <algorithm>

#include "cli/device_commands.h"
#include "cli/device_report.h"
#include "cli/exit_status.h"
#include "cli/plan_command.h"
#include "core/planner/number_format.h"
#include "core/planner/plan.h"
#include "core/planner/pll_layout.h"
#include "core/settings/fixed_lists.h"
#include "core/settings/identity_text.h"
#include "core/settings/settings_block.h"

namespace cli {
namespace {

using core::planner::PllFieldTexts;
using core::session::SendStatus;

// "--dividers GPS=97600,N31=1": each named field's text replaces the one read
// from the device. On an item that is not FIELD=VALUE with a known field and
// a value of the field's form, `problem` says why and nothing is applied.
bool ApplyDividers(const std::string& list, PllFieldTexts& texts, std::string& problem) {
  PllFieldTexts changed = texts;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, end - start);
    const std::size_t equals = item.find('=');
    const core::planner::PllSlot* named = nullptr;
    for (const auto& slot : core::planner::kPllLayout) {
      if (equals != std::string::npos && item.substr(0, equals) == core::planner::PllFieldName(slot.field))
        named = &slot;
    }
    if (named == nullptr) {
      problem =
          item + " is not FIELD=VALUE with FIELD one of GPS, N31, N2_HS, N2_LS, N1_HS, NC1_LS, NC2_LS, BW";
      return false;
    }
    const std::string value = item.substr(equals + 1);
    problem = PllValueProblem(named->field, value);
    if (!problem.empty()) return false;
    core::planner::FieldOf(changed, named->field) = value;
    start = end + 1;
  }
  texts = changed;
  return true;
}

// "F Hz is not available; B Hz is closest, off by ..." from the window's
// question: its paragraphs but the last (the question), on one line.
std::string InexactFinding(const std::string& question) {
  std::string finding;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = question.find("\r\n", start);
    if (end == std::string::npos) break;  // the last paragraph is the question
    if (end > start) finding += (finding.empty() ? "" : "; ") + question.substr(start, end - start);
    start = end + 2;
  }
  return finding;
}

// The settings the planner chose for --frequency, or the exit status.
std::optional<PllFieldTexts> PlannedSettings(const SetOptions& set, Reply& reply) {
  using core::planner::PlanOutcome;
  const core::planner::PlanResult plan = PlanFrequency(*set.frequency);
  switch (plan.outcome) {
    case PlanOutcome::Preset:
    case PlanOutcome::Exact:
      return core::planner::ToFieldTexts(*plan.settings);
    case PlanOutcome::Inexact:
      if (set.acceptInexact && plan.settings) return core::planner::ToFieldTexts(*plan.settings);
      // The window's question without its line breaks and without the question itself.
      reply.Fail(Failure::Inexact, InexactFinding(plan.message->text) +
                                       "; not set: pass --accept-inexact to take the nearest frequency");
      return std::nullopt;
    case PlanOutcome::TooLow:
    case PlanOutcome::TooHigh:
      reply.Fail(Failure::OutOfRange, plan.message->text);
      return std::nullopt;
    case PlanOutcome::Invalid:
      break;
  }
  reply.Fail(Failure::Usage, "--frequency: " + *set.frequency + " is not a frequency");
  return std::nullopt;
}

// The timecode choice the window would show after the user's changes.
core::session::TimecodeChoice TimecodeAfter(core::session::TimecodeChoice shown, const SetOptions& set) {
  if (set.timecode) shown.on = *set.timecode == "on";
  if (set.framerate) shown.frameRate = *ParseFrameRate(*set.framerate);
  if (set.timezone) shown.timezone = *ParseTimezoneOffset(*set.timezone);
  return shown;
}

// "timecode needs 280, shown as 1.18, or later".
std::string TimecodeFirmware() {
  const std::string caption = core::settings::VersionCaption(core::settings::kFirstTimecodeVersion);
  return "timecode needs " + std::to_string(core::settings::kFirstTimecodeVersion) + ", shown as " +
         caption.substr(caption.find_first_not_of(' ')) + ", or later";
}

// What the command line says, checked before the device is touched.
bool CheckCommandLine(const SetOptions& set, Reply& reply) {
  if (set.dividers) {
    std::string problem;
    PllFieldTexts probe;
    if (!ApplyDividers(*set.dividers, probe, problem)) {
      reply.Fail(Failure::Usage, "--dividers: " + problem);
      return false;
    }
  }
  if (set.frequency && !core::planner::ParseNumberSaturating(*set.frequency, '.')) {
    reply.Fail(Failure::Usage, "--frequency: " + *set.frequency + " is not a frequency");
    return false;
  }
  return true;
}

bool TimecodeWanted(const SetOptions& set) {
  return set.timecode || set.framerate || set.timezone;
}

// The divider texts to write, when the command changes the frequency:
// checked against the lock as it will stand once the timecode change is
// made, planned or taken from the device, then the user's fields.
bool PrepareFrequency(const SetOptions& set, OpenDevice& device, std::optional<PllFieldTexts>& texts,
                      Reply& reply) {
  if (!set.frequency && !set.dividers && !set.bw) return true;
  const bool lockedThen = set.timecode ? *set.timecode == "on" : device.Session().TimecodeLocked();
  if (lockedThen) {
    reply.Fail(Failure::Locked,
               "frequency not set: " + Describe(SendStatus::TimecodeLocked) + "; nothing was changed");
    return false;
  }
  texts = core::planner::ToFieldTexts(device.State().block->pll);
  if (set.frequency) {
    auto planned = PlannedSettings(set, reply);
    if (!planned) return false;
    texts = *planned;
  }
  std::string ignored;
  if (set.dividers) ApplyDividers(*set.dividers, *texts, ignored);
  if (set.bw) texts->BW = *set.bw;
  return true;
}

// Everything that can be known before the first command, so that a refusal
// sends nothing.
bool CheckDevice(const SetOptions& set, OpenDevice& device, std::optional<PllFieldTexts>& texts,
                 Reply& reply) {
  if (TimecodeWanted(set) && !device.State().hasTimecode) {
    reply.Fail(Failure::DeviceFailed, "this device has no timecode generator (firmware " +
                                          std::to_string(device.State().versionNumber) + "; " +
                                          TimecodeFirmware() + "); nothing was changed");
    return false;
  }
  return PrepareFrequency(set, device, texts, reply);
}

bool SendTimecode(const SetOptions& set, OpenDevice& device, Reply& reply) {
  const auto choice = TimecodeAfter(*device.State().timecode, set);
  auto& session = device.Session();
  const auto sent =
      (set.timecode || set.framerate) ? session.SetTimecode(choice) : session.SetTimeZone(choice);
  if (!Check(sent, "timecode", reply)) return false;
  // A read with timecode off lifts the lock, as in the window.
  return choice.on || device.Reread(reply);
}

// The dividers, with a warning for each field the clamp changed.
bool WriteFrequency(const PllFieldTexts& texts, core::session::DeviceSession& session, std::ostream& err,
                    Reply& reply) {
  const auto written = session.WritePllSettings(texts, '.');
  for (const auto field : written.clampedFields) {
    err << "quorvel-cli: warning: " << core::planner::PllFieldName(field) << " "
        << core::planner::FieldOf(texts, field) << " was clamped to "
        << core::planner::FieldOf(written.texts, field) << "\n";
  }
  if (written.status == SendStatus::Sent) return true;
  reply.Fail(written.invalidField ? Failure::Usage : FailureOf(written.status),
             "frequency not set: " + (written.invalidField
                                          ? std::string(core::planner::PllFieldName(*written.invalidField)) +
                                                " is not a number the device can take"
                                          : Describe(written.status)));
  return false;
}

}  // namespace

int RunSet(const DeviceOptions& options, const SetOptions& set, std::ostream& out, std::ostream& err) {
  Reply reply(options.json, out, err);
  if (!CheckCommandLine(set, reply)) return reply.Status();
  auto device = OpenDevice::Open(options, reply);
  if (!device) return reply.Status();
  std::optional<PllFieldTexts> texts;
  if (!CheckDevice(set, *device, texts, reply)) return reply.Status();

  auto& session = device->Session();
  if (set.output && !Check(session.SetOutput(*set.output == "on"), "--output", reply)) return reply.Status();
  if (set.drive && !Check(session.SetDriveStrength(*ParseDriveStrength(*set.drive)), "--drive", reply))
    return reply.Status();
  if (TimecodeWanted(set) && !SendTimecode(set, *device, reply)) return reply.Status();
  if (texts && !WriteFrequency(*texts, session, err, reply)) return reply.Status();

  if (!device->Reread(reply)) return reply.Status();
  Answer(*device, options.json, out);
  return kExitOk;
}

}  // namespace cli
