#include "cli/plan_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "cli/option_checks.h"
#include "core/planner/number_format.h"
#include "core/planner/plan_messages.h"

namespace cli {
namespace {

using core::planner::PlanOutcome;
using core::planner::PlanResult;
using core::planner::PllValues;

// Frequencies on the command line are read in the C locale.
constexpr char kSeparator = '.';

// The argument that stands for the lines of standard input.
constexpr std::string_view kStandardInput = "-";

// The window shows a message's paragraphs apart; on one line they are
// sentences.
std::string OneLine(std::string_view text) {
  constexpr std::string_view kParagraphBreak = "\r\n\r\n";
  std::string line;
  std::size_t at;
  while ((at = text.find(kParagraphBreak)) != std::string_view::npos) {
    line += text.substr(0, at);
    line += ". ";
    text.remove_prefix(at + kParagraphBreak.size());
  }
  line += text;
  return line;
}

struct Error {
  double hz;
  double ppb;
};

Error ErrorOf(const PlanResult& result) {
  const double requested = result.requestedHz.value_or(0.0);
  const double hz = result.outputHz - requested;
  return {hz, hz / requested * 1e9};
}

// JSON string literal; text that is not UTF-8 gets replacement characters.
std::string JsonString(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct NamedValue {
  const char* name;
  std::int32_t value;
};

std::vector<NamedValue> Fields(const PllValues& v) {
  return {{"GPS", v.GPS},     {"N31", v.N31},       {"N2_HS", v.N2_HS},   {"N2_LS", v.N2_LS},
          {"N1_HS", v.N1_HS}, {"NC1_LS", v.NC1_LS}, {"NC2_LS", v.NC2_LS}, {"BW", v.BW}};
}

}  // namespace

std::string_view OutcomeName(PlanOutcome outcome) {
  switch (outcome) {
    case PlanOutcome::Preset:
      return "preset";
    case PlanOutcome::Exact:
      return "exact";
    case PlanOutcome::Inexact:
      return "inexact";
    case PlanOutcome::TooLow:
      return "too_low";
    case PlanOutcome::TooHigh:
      return "too_high";
    case PlanOutcome::Invalid:
      return "invalid";
  }
  return {};
}

std::string ShortestNumber(double value) {
  // A double in fixed notation needs at most 309 integer digits or 1074
  // fraction digits plus sign and point.
  char buffer[1100];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

std::string FormatPlanText(std::string_view input, const PlanResult& result) {
  std::string line(input);
  line += ": ";
  line += OutcomeName(result.outcome);
  if (!result.settings) {
    if (result.message) line += " - " + OneLine(result.message->text);
    return line;
  }
  for (const NamedValue& field : Fields(*result.settings)) {
    line += ' ';
    line += field.name;
    line += '=';
    line += std::to_string(field.value);
  }
  const Error error = ErrorOf(result);
  using core::planner::FormatNumber;
  line += " output=" + FormatNumber(result.outputHz, kSeparator) + " Hz";
  line += " error=" + FormatNumber(error.hz, kSeparator) + " Hz (" + FormatNumber(error.ppb, kSeparator) +
          " ppb)";
  if (result.message) line += " - " + OneLine(result.message->text);
  return line;
}

std::string FormatPlanJson(std::string_view input, const PlanResult& result) {
  // Written by hand so that the doubles carry their shortest round-trip text.
  // Every key on every outcome, null where it does not apply.
  std::string line = "{\"input\":" + JsonString(input);
  line += ",\"outcome\":\"";
  line += OutcomeName(result.outcome);
  line += '"';
  for (const NamedValue& field : Fields(result.settings.value_or(PllValues{}))) {
    line += ",\"";
    line += field.name;
    line += "\":" + (result.settings ? std::to_string(field.value) : std::string("null"));
  }
  const auto number = [&result](double value) {
    return result.settings ? ShortestNumber(value) : std::string("null");
  };
  const Error error = ErrorOf(result);
  line += ",\"output_hz\":" + number(result.outputHz);
  line += ",\"error_hz\":" + number(error.hz);
  line += ",\"error_ppb\":" + number(error.ppb);
  line += ",\"message\":" + (result.message ? JsonString(result.message->text) : std::string("null"));
  // A frequency with settings is an answer that did what it was asked.
  line += result.settings ? ",\"ok\":true}" : ",\"ok\":false}";
  return line;
}

PlanResult PlanFrequency(std::string_view text) {
  PlanResult result = core::planner::Plan(text, kSeparator);
  if (result.outcome != PlanOutcome::Invalid) return result;
  // The planner does not read a figure beyond the range of a double; as a
  // frequency it is beyond the reachable range too, on its side.
  const auto beyond = core::planner::ParseNumberSaturating(text, kSeparator);
  if (!beyond) return result;
  result.requestedHz = *beyond;
  if (core::planner::IsTooHigh(*beyond)) {
    result.outcome = PlanOutcome::TooHigh;
    result.message = core::planner::TooHighMessage(kSeparator);
  } else {
    result.outcome = PlanOutcome::TooLow;
    result.message = core::planner::TooLowMessage(kSeparator);
  }
  return result;
}

namespace {

// No frequency needs more: a longer line is not a frequency.
constexpr std::size_t kMaxLineBytes = 256;

// The next line of `in` without its line break; a line longer than
// kMaxLineBytes keeps its head and "..." (which no frequency holds), the rest
// is read and dropped. False at the end of the input.
bool ReadBoundedLine(std::istream& in, std::string& line) {
  line.clear();
  bool any = false;
  for (char c; in.get(c);) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLineBytes) {
      line.push_back(c);
    } else if (!line.ends_with("...")) {
      line += "...";
    }
  }
  return any;
}

}  // namespace

int RunPlan(const PlanOptions& options, std::istream& in, std::ostream& out) {
  int status = kExitOk;
  const auto planOne = [&](std::string_view frequency) {
    const PlanResult result = PlanFrequency(frequency);
    if (!result.settings) status = kExitNoSettings;
    // Flushed line by line, so that a program feeding standard input gets
    // each answer as soon as it is found.
    out << (options.json ? FormatPlanJson(frequency, result) : FormatPlanText(frequency, result))
        << std::endl;
  };
  for (const std::string& frequency : options.frequencies) {
    if (frequency != kStandardInput) {
      planOne(frequency);
      continue;
    }
    for (std::string line; ReadBoundedLine(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      planOne(line);
    }
  }
  out.flush();
  return status;
}

std::vector<std::string> ArgumentsToParse(const CLI::App& plan, std::vector<std::string> args) {
  // The subcommand is the first argument that is not an option.
  const auto subcommand =
      std::find_if(args.begin(), args.end(), [](const std::string& arg) { return !arg.starts_with('-'); });
  if (subcommand == args.end() || *subcommand != plan.get_name()) {
    std::reverse(args.begin(), args.end());
    return args;
  }
  const auto known = [&plan](const std::string& arg) {
    return plan.get_option_no_throw(arg.substr(0, arg.find('='))) != nullptr;
  };
  std::vector<std::string> options;
  std::vector<std::string> frequencies;
  bool onlyFrequencies = false;
  for (auto arg = subcommand + 1; arg != args.end(); ++arg) {
    if (onlyFrequencies) {
      frequencies.push_back(*arg);
    } else if (*arg == "--") {
      onlyFrequencies = true;
    } else if (arg->starts_with("--")) {
      // An unknown long option: the arguments go to the parser as given, for
      // its message.
      if (!known(*arg)) {
        std::reverse(args.begin(), args.end());
        return args;
      }
      options.push_back(*arg);
    } else if (arg->size() == 2 && arg->starts_with('-') && known(*arg)) {
      options.push_back(*arg);
    } else {
      frequencies.push_back(*arg);
    }
  }
  args.erase(subcommand + 1, args.end());
  args.insert(args.end(), options.begin(), options.end());
  if (!frequencies.empty()) {
    args.emplace_back("--");
    args.insert(args.end(), frequencies.begin(), frequencies.end());
  }
  std::reverse(args.begin(), args.end());
  return args;
}

namespace {

// The options, checks and help of "plan", added once the command line names it.
void DefinePlan(CLI::App* plan, PlanOptions& options) {
  plan->add_option("FREQ", options.frequencies,
                   "Output frequency in Hz, '.' as decimal separator (e.g. 10000000 or 77777777.7);\n"
                   "- reads frequencies from standard input, one a line")
      ->required()
      ->check(NonEmpty())
      ->option_text("HZ ... REQUIRED");
  plan->add_flag("--json", options.json, "Print one JSON object per frequency and line");
  plan->footer(
      "For each FREQ one line, in the order given: the text as given, the outcome, the\n"
      "eight settings (GPS N31 N2_HS N2_LS N1_HS NC1_LS NC2_LS BW), the output frequency\n"
      "and its error (output minus requested) in Hz and ppb, and for inexact the question\n"
      "the window asks; or the outcome and its message when there are no settings.\n"
      "\n"
      "FREQ '-' stands for the lines of standard input up to its end, each a frequency\n"
      "(an empty line is invalid), answered line by line:\n"
      "  printf '10000000\\n77777777.7\\n' | quorvel-cli plan --json -\n"
      "Every other argument that starts with a single '-' (other than -h) is a\n"
      "frequency too: 'plan -3' answers too_low and 'plan -inf' invalid. After '--'\n"
      "every argument is a frequency.\n"
      "\n"
      "Outcomes:\n"
      "  preset    one of the five fixed settings (BW 9)\n"
      "  exact     the search found the frequency exactly (N31 1, BW 15)\n"
      "  inexact   the closest setting the search found; the message is the question\n"
      "            the window would ask\n"
      "  too_low   below 364.130193536932 Hz (negative numbers and figures too small\n"
      "            for a double, such as 1e-400, included), no settings\n"
      "  too_high  above 812500000 Hz (1e400 and other figures too large for a double\n"
      "            included), no settings\n"
      "  invalid   not a number (inf and nan included), no settings (an empty FREQ is\n"
      "            bad usage)\n"
      "\n"
      "--json: one object per FREQ and line, with every key on every outcome, in this\n"
      "order: \"input\" (the text as given), \"outcome\", \"GPS\" \"N31\" \"N2_HS\" \"N2_LS\"\n"
      "\"N1_HS\" \"NC1_LS\" \"NC2_LS\" \"BW\" (integers), \"output_hz\", \"error_hz\",\n"
      "\"error_ppb\" (shortest text that reads back as the same double), all eleven null\n"
      "when there are no settings, and \"message\" (the window's text; null for preset\n"
      "and exact).\n"
      "\n"
      "Exit status: 0 when every FREQ got settings, 1 otherwise, 2 for bad usage.");
}

}  // namespace

void AddPlanCommand(CLI::App& app, CommandList& commands) {
  const auto options = std::make_shared<PlanOptions>();
  CLI::App* plan = app.add_subcommand(
      "plan", "Find the PLL divider settings for output frequencies, as the configuration window does.");
  commands.push_back(
      {.parser = plan,
       .define = [plan, options] { DefinePlan(plan, *options); },
       .run = [options](const Streams& streams) { return RunPlan(*options, streams.in, streams.out); },
       .arrangeArguments =
           [plan](std::vector<std::string> args) { return ArgumentsToParse(*plan, std::move(args)); }});
}

}  // namespace cli
