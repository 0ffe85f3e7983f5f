#include "core/planner/plan.h"

#include "core/planner/number_format.h"
#include "core/planner/presets.h"

namespace core::planner {
namespace {

constexpr std::int32_t kSearchBw = 15;

}  // namespace

PllValues SearchValues(const SearchSettings& settings) {
  return PllValues{settings.GPS,    1,        settings.N2_HS, settings.N2_LS, settings.N1_HS, settings.NC1_LS,
                   settings.NC1_LS, kSearchBw};
}

PlanResult Plan(std::string_view text, char decimalSeparator) {
  PlanResult result;
  const auto F = ParseNumber(text, decimalSeparator);
  if (!F) {
    result.outcome = PlanOutcome::Invalid;
    result.message = InvalidFrequencyMessage(text);
    return result;
  }
  result.requestedHz = *F;

  if (const auto preset = FindPreset(*F)) {
    result.outcome = PlanOutcome::Preset;
    result.settings = *preset;
    result.outputHz = DerivedOutputHz(*preset);
    return result;
  }
  if (IsTooLow(*F)) {
    result.outcome = PlanOutcome::TooLow;
    result.message = TooLowMessage(decimalSeparator);
    return result;
  }
  if (IsTooHigh(*F)) {
    result.outcome = PlanOutcome::TooHigh;
    result.message = TooHighMessage(decimalSeparator);
    return result;
  }

  const SearchOutcome found = SearchOutputFrequency(*F, nullptr);
  if (found.taken) result.settings = SearchValues(found.settings);
  result.outputHz = found.bestOutput;
  if (found.end == SearchEnd::Exact) {
    result.outcome = PlanOutcome::Exact;
  } else {
    // Without an observer the search is never cancelled.
    result.outcome = PlanOutcome::Inexact;
    result.message = InexactQuestion(text, *F, found.bestOutput, decimalSeparator);
  }
  return result;
}

}  // namespace core::planner
