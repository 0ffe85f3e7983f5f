#pragma once

#include <string>
#include <string_view>

namespace core::planner {

// Reachable output range: the lowest oscillator (half of 4.2 GHz) over the
// largest output dividers, and the highest (half of 6.5 GHz) over the
// smallest. Computed in this order in double precision.
inline constexpr double kLowestOutputHz = 2.1e9 / 11 / 524288;  // 364.130193536932
inline constexpr double kHighestOutputHz = 3.25e9 / 4 / 1;      // 812500000

// A message box the planner asks the window to show. Error: icon and OK.
// Question: information icon, Yes and No.
struct PlanMessage {
  enum class Kind { Error, Question };
  Kind kind = Kind::Error;
  std::string title;
  std::string text;

  bool operator==(const PlanMessage&) const = default;
};

// F below kLowestOutputHz is too low; F above kHighestOutputHz too high
// (812500000 itself is searched).
bool IsTooLow(double F);
bool IsTooHigh(double F);

// "Frequency too low" / "Lowest available frequency is 365 Hz".
PlanMessage TooLowMessage(char decimalSeparator);

// "Frequency too high" / "Highest available frequency is 812.5 MHz".
PlanMessage TooHighMessage(char decimalSeparator);

// The question after a search without an exact hit, "Cannot set exact
// frequency": the typed text, the best output `best`, its error floored to
// 4 decimals and the relative error in ppb cut to 4 decimals, and whether to
// set the output to `best`. `F` is the requested frequency as read.
PlanMessage InexactQuestion(std::string_view typedText, double F, double best, char decimalSeparator);

// "Invalid frequency" for an Out1Freq text that does not read as a number;
// no search is made.
PlanMessage InvalidFrequencyMessage(std::string_view typedText);

}  // namespace core::planner
