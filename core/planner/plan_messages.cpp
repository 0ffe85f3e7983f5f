/*
 * Tests a frequency against the reachable range and words the messages of the planner. Computed
 * figures are formatted with the caller's separator, while the typed text is quoted as it came.
 */
#include "core/planner/plan_messages.h"

#include <cmath>

#include "core/planner/number_format.h"

namespace core::planner {
namespace {

constexpr std::string_view kTwoLineBreaks = "\r\n\r\n";

}  // namespace

bool IsTooLow(double F) {
  return F < kLowestOutputHz;
}

bool IsTooHigh(double F) {
  return F > kHighestOutputHz;
}

PlanMessage TooLowMessage(char decimalSeparator) {
  // Adding 0.999 before the floor rounds up to a whole Hz: 364.1302 + 0.999 = 365.1292 gives 365.
  // Plain 364 would name a frequency that IsTooLow refuses.
  const double lowest = std::floor(2.1e9 / 11 / 524288 + 0.999);  // 365
  return {PlanMessage::Kind::Error, "Frequency too low",
          "Lowest available frequency is " + FormatNumber(lowest, decimalSeparator) + " Hz"};
}

PlanMessage TooHighMessage(char decimalSeparator) {
  const double highestMhz = std::floor(kHighestOutputHz) / 1000000;  // 812.5
  return {PlanMessage::Kind::Error, "Frequency too high",
          "Highest available frequency is " + FormatNumber(highestMhz, decimalSeparator) + " MHz"};
}

PlanMessage InexactQuestion(std::string_view typedText, double F, double best, char decimalSeparator) {
  const std::string bestText = FormatNumber(best, decimalSeparator);
  // Signed error floored (toward minus infinity) to 4 decimals; relative
  // error in ppb cut to 4 decimals.
  const double offBy = std::floor((best - F) * 10000) / 10000;
  // The factor 1e13 is 1e9 for ppb times 1e4 for the decimals kept. An error of 0.5 Hz at 10000000
  // Hz gives 500000, then 50 ppb. F must not be zero; StartPlan has already refused anything below
  // the lowest output.
  const double ppb = std::floor((std::fabs(best - F) * 1e13) / F) / 10000;
  std::string text;
  text += typedText;
  text += " Hz is not available";
  text += kTwoLineBreaks;
  text += bestText + " Hz is closest, ";
  text += "off by " + FormatNumber(offBy, decimalSeparator) + " Hz (";
  text += FormatNumber(ppb, decimalSeparator) + "ppb)";
  text += kTwoLineBreaks;
  text += "Set output to " + bestText + " Hz?";
  return {PlanMessage::Kind::Question, "Cannot set exact frequency", text};
}

PlanMessage InvalidFrequencyMessage(std::string_view typedText) {
  std::string text;
  // An empty text finds no such character either, so it gets the same prompt as one of spaces and
  // tabs.
  if (typedText.find_first_not_of(" \t") == std::string_view::npos) {
    text = "Enter a frequency in Hz.";
  } else {
    text = "\"";
    text += typedText;
    text += "\" is not a frequency in Hz.";
  }
  return {PlanMessage::Kind::Error, "Invalid frequency", text};
}

}  // namespace core::planner
