/*
 * Converts the settings between texts and integers, clamps them and derives the output frequency
 * they give. Each function parses the texts anew, so clamping and reading must use the same
 * separator. Clamp first where the values have to be in range: deriving the output checks only
 * that the texts are numbers and the result is finite. Both ways of deriving it share one formula.
 */
#include "core/planner/pll_fields.h"

#include <cmath>
#include <string>

#include "core/planner/number_format.h"

namespace core::planner {

std::optional<std::uint8_t> BwCode(std::string_view text, char decimalSeparator) {
  const auto value = ParseNumber(text, decimalSeparator);
  // Two failures end in the same nullopt: a text that is no number, and a number RoundToByte
  // refuses.
  return value ? RoundToByte(*value) : std::nullopt;
}
namespace {

struct FieldLimits {
  std::int32_t lower;
  std::int32_t upper;
  std::int32_t fallback;
  bool makeEven;  // N2_LS and NC2_LS only
};

// Works in place and parses again at each step, because the step before may have replaced the
// text.
void ClampField(std::string& text, const FieldLimits& limits, char separator) {
  if (!ParseNumber(text, separator)) text = std::to_string(limits.fallback);
  // Dereferencing without a check relies on the step above, which has put plain digits in place of
  // an unreadable text.
  if (*ParseNumber(text, separator) < limits.lower) text = std::to_string(limits.lower);
  if (*ParseNumber(text, separator) > limits.upper) text = std::to_string(limits.upper);
  if (limits.makeEven) {
    // Runs after the bounds, on the value they left: 1048577 has been cut to 1048576, has parity 0
    // and stays, while 481 has parity 1 and becomes 480.
    const double value = *ParseNumber(text, separator);
    // fmod keeps the sign of r, as the divider arithmetic expects.
    const double parity = std::fmod(RoundHalfEven(value), 2.0);
    text = FormatNumber(value - parity, separator);
  }
}

// The output in Hz, in exactly this order of operations so that the window
// shows the same last digit for the same fields.
double Derived(double gps, double n31, double n2hs, double n2ls, double n1hs, double nc1ls) {
  // For 97600, 1, 10, 6250, 5 and 122 the steps are 97600, 610000000, 6100000000, 1220000000 and
  // 10000000.
  return ((((gps / n31) * n2ls) * n2hs) / n1hs) / nc1ls;
}

}  // namespace

// std::to_string writes integers without a decimal separator, so none has to be passed in.
PllFieldTexts ToFieldTexts(const PllValues& values) {
  return PllFieldTexts{std::to_string(values.GPS),    std::to_string(values.N31),
                       std::to_string(values.N2_HS),  std::to_string(values.N2_LS),
                       std::to_string(values.N1_HS),  std::to_string(values.NC1_LS),
                       std::to_string(values.NC2_LS), std::to_string(values.BW)};
}

PllFieldTexts ClampPllFields(const PllFieldTexts& fields, char decimalSeparator) {
  PllFieldTexts out = fields;
  ClampField(out.GPS, {kGpsMin, kGpsMax, kGpsDefault, false}, decimalSeparator);
  ClampField(out.N31, {kN31Min, kN31Max, kN31Default, false}, decimalSeparator);
  ClampField(out.N2_HS, {kHsMin, kHsMax, kHsDefault, false}, decimalSeparator);
  ClampField(out.N2_LS, {kN2LsMin, kLsMax, kN2LsDefault, true}, decimalSeparator);
  ClampField(out.N1_HS, {kHsMin, kHsMax, kHsDefault, false}, decimalSeparator);
  ClampField(out.NC1_LS, {kNc1LsMin, kLsMax, kNc1LsDefault, false}, decimalSeparator);
  ClampField(out.NC2_LS, {kNc2LsMin, kLsMax, kNc2LsDefault, true}, decimalSeparator);
  return out;
}

std::optional<double> DerivedOutputHz(const PllFieldTexts& fields, char decimalSeparator) {
  const auto gps = ParseNumber(fields.GPS, decimalSeparator);
  const auto n31 = ParseNumber(fields.N31, decimalSeparator);
  const auto n2hs = ParseNumber(fields.N2_HS, decimalSeparator);
  const auto n2ls = ParseNumber(fields.N2_LS, decimalSeparator);
  const auto n1hs = ParseNumber(fields.N1_HS, decimalSeparator);
  const auto nc1ls = ParseNumber(fields.NC1_LS, decimalSeparator);
  // NC2_LS and BW are not part of the formula, so an unreadable text in either does not prevent a
  // result.
  if (!gps || !n31 || !n2hs || !n2ls || !n1hs || !nc1ls) return std::nullopt;
  const double output = Derived(*gps, *n31, *n2hs, *n2ls, *n1hs, *nc1ls);
  // The text "0" reads as a number, so a zero divider shows up only here, as infinity or, for 0 /
  // 0, as NaN.
  if (!std::isfinite(output)) return std::nullopt;
  return output;
}

double DerivedOutputHz(const PllValues& values) {
  // Each 32-bit integer converts to double exactly, so rounding can begin only in the formula
  // itself.
  return Derived(values.GPS, values.N31, values.N2_HS, values.N2_LS, values.N1_HS, values.NC1_LS);
}

std::optional<std::string> ShowDerivedFrequencies(const PllFieldTexts& fields, char decimalSeparator) {
  const auto output = DerivedOutputHz(fields, decimalSeparator);
  if (!output) return std::nullopt;
  return FormatNumber(*output, decimalSeparator);
}

}  // namespace core::planner
