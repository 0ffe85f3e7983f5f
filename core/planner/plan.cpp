/*
 * Turns a typed frequency into a plan in two halves around the search. StartPlan either settles
 * the text at once or hands on the parsed number; FinishPlan turns what the search found into
 * settings, an output and, without an exact hit, a question. No state is kept between calls, so
 * the caller passes the same text and separator to both halves.
 */
#include "core/planner/plan.h"

#include "core/planner/number_format.h"
#include "core/planner/presets.h"

namespace core::planner {
namespace {

PlanResult Refused(PlanOutcome outcome, double F, PlanMessage message) {
  PlanResult result;
  result.outcome = outcome;
  result.requestedHz = F;
  result.message = std::move(message);
  return result;
}

}  // namespace

PllValues SearchValues(const SearchSettings& settings) {
  // The initializers follow the member order of PllValues. NC1_LS is passed twice because the
  // second one fills NC2_LS.
  return PllValues{settings.GPS,    1,        settings.N2_HS, settings.N2_LS, settings.N1_HS, settings.NC1_LS,
                   settings.NC1_LS, kSearchBw};
}

PlanStart StartPlan(std::string_view text, char decimalSeparator) {
  const auto F = ParseNumber(text, decimalSeparator);
  if (!F) {
    PlanResult invalid;
    invalid.outcome = PlanOutcome::Invalid;
    invalid.message = InvalidFrequencyMessage(text);
    return {invalid};
  }
  // Presets come before the range checks and match exactly: 10000000 ends here, 10000000.5 goes on
  // to the search.
  if (const auto preset = FindPreset(*F)) {
    PlanResult result;
    result.outcome = PlanOutcome::Preset;
    result.requestedHz = *F;
    result.settings = *preset;
    result.outputHz = DerivedOutputHz(*preset);
    return {result};
  }
  if (IsTooLow(*F)) return {Refused(PlanOutcome::TooLow, *F, TooLowMessage(decimalSeparator))};
  if (IsTooHigh(*F)) return {Refused(PlanOutcome::TooHigh, *F, TooHighMessage(decimalSeparator))};
  return {std::nullopt, *F};
}

PlanResult FinishPlan(std::string_view text, double F, const SearchOutcome& found, char decimalSeparator) {
  PlanResult result;
  result.requestedHz = F;
  // Without a taken candidate `settings` stays empty although the outcome is still Inexact, so a
  // caller must test it before reading it.
  if (found.taken) result.settings = SearchValues(found.settings);
  result.outputHz = found.bestOutput;
  if (found.end == SearchEnd::Exact) {
    result.outcome = PlanOutcome::Exact;
  } else {
    result.outcome = PlanOutcome::Inexact;
    result.message = InexactQuestion(text, F, found.bestOutput, decimalSeparator);
  }
  return result;
}

PlanResult Plan(std::string_view text, char decimalSeparator) {
  const PlanStart start = StartPlan(text, decimalSeparator);
  if (start.decided) return *start.decided;
  // Without an observer the search is never cancelled.
  return FinishPlan(text, start.searchHz, SearchOutputFrequency(start.searchHz, nullptr), decimalSeparator);
}

}  // namespace core::planner
