#include "cli/plan_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include "cli/option_checks.h"
#include "config/planner/number_format.h"

namespace cli {
namespace {

using config::planner::PlanOutcome;
using config::planner::PlanResult;
using config::planner::PllValues;

// Frequencies on the command line are read in the C locale.
constexpr char kSeparator = '.';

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
    if (result.message) line += " - " + result.message->text;
    return line;
  }
  for (const NamedValue& field : Fields(*result.settings)) {
    line += ' ';
    line += field.name;
    line += '=';
    line += std::to_string(field.value);
  }
  const Error error = ErrorOf(result);
  using config::planner::FormatNumber;
  line += " output=" + FormatNumber(result.outputHz, kSeparator) + " Hz";
  line += " error=" + FormatNumber(error.hz, kSeparator) + " Hz (" + FormatNumber(error.ppb, kSeparator) +
          " ppb)";
  return line;
}

std::string FormatPlanJson(std::string_view input, const PlanResult& result) {
  // Written by hand so that the doubles carry their shortest round-trip text.
  std::string line = "{\"input\":" + JsonString(input);
  line += ",\"outcome\":\"";
  line += OutcomeName(result.outcome);
  line += '"';
  if (result.settings) {
    for (const NamedValue& field : Fields(*result.settings)) {
      line += ",\"";
      line += field.name;
      line += "\":" + std::to_string(field.value);
    }
    const Error error = ErrorOf(result);
    line += ",\"output_hz\":" + ShortestNumber(result.outputHz);
    line += ",\"error_hz\":" + ShortestNumber(error.hz);
    line += ",\"error_ppb\":" + ShortestNumber(error.ppb);
  }
  if (result.message) line += ",\"message\":" + JsonString(result.message->text);
  line += '}';
  return line;
}

int RunPlan(const PlanOptions& options, std::ostream& out) {
  int status = kExitOk;
  for (const std::string& frequency : options.frequencies) {
    const PlanResult result = config::planner::Plan(frequency, kSeparator);
    if (!result.settings) status = kExitNoSettings;
    out << (options.json ? FormatPlanJson(frequency, result) : FormatPlanText(frequency, result)) << '\n';
  }
  out.flush();
  return status;
}

CLI::App* AddPlanCommand(CLI::App& app, PlanOptions& options) {
  CLI::App* plan = app.add_subcommand(
      "plan", "Find the PLL divider settings for output frequencies, as the configuration window does.");
  plan->add_option("FREQ", options.frequencies,
                   "Output frequency in Hz, '.' as decimal separator (e.g. 10000000 or 77777777.7)")
      ->required()
      ->check(NonEmpty());
  plan->add_flag("--json", options.json, "Print one JSON object per frequency and line");
  plan->footer(
      "For each FREQ one line: the text as given, the outcome, the eight settings\n"
      "(GPS N31 N2_HS N2_LS N1_HS NC1_LS NC2_LS BW), the output frequency and its error\n"
      "(output minus requested) in Hz and ppb.\n"
      "\n"
      "Outcomes:\n"
      "  preset    one of the five fixed settings (BW 9)\n"
      "  exact     the search found the frequency exactly (N31 1, BW 15)\n"
      "  inexact   the closest setting the search found; the message is the question\n"
      "            the window would ask\n"
      "  too_low   below 364.130193536932 Hz, no settings\n"
      "  too_high  above 812500000 Hz, no settings\n"
      "  invalid   not a number, no settings (an empty FREQ is bad usage)\n"
      "\n"
      "--json keys: \"input\", \"outcome\", \"GPS\" ... \"BW\" (integers), \"output_hz\",\n"
      "\"error_hz\", \"error_ppb\" (shortest text that reads back as the same double;\n"
      "settings and these three only when there are settings), and \"message\" for\n"
      "inexact, too_low, too_high and invalid.\n"
      "\n"
      "Exit status: 0 when every FREQ got settings, 1 otherwise, 2 for bad usage.");
  return plan;
}

}  // namespace cli
