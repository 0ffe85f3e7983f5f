/*
 * Finds the divider settings whose output lies closest to F by trying candidates one at a time,
 * and turns such answers into text lines and back. The order of the loops is part of the result,
 * because among equal errors the first candidate stays. The text side writes doubles with to_chars
 * and reads them with from_chars, so a value comes back with the same bits and can be compared
 * with ==.
 */
#include "search_oracle.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <system_error>

// Built with -ffp-contract=off, like the planner library: every product and
// sum below is rounded on its own, in the order written.

namespace planner_test {
namespace {

// The reference frequencies the search never chooses, indices 0 to 42.
constexpr std::int32_t kExcluded[43] = {
    2000000, 1500000, 1200000, 1000000, 750000, 600000, 500000, 400000, 375000,  300000, 250000,
    240000,  200000,  187500,  150000,  125000, 120000, 100000, 93750,  80000,   75000,  62500,
    60000,   50000,   48000,   46875,   40000,  37500,  32000,  31250,  30000,   25600,  25000,
    24000,   20000,   1600000, 800000,  640000, 480000, 320000, 160000, 1920000, 960000};
constexpr int kExcludedLast = 42;

}  // namespace

core::planner::SearchOutcome LiteralSearch(double F) {
  core::planner::SearchOutcome outcome;
  double bestError = 999999999.0;
  double bestOutput = 0.0;
  outcome.end = core::planner::SearchEnd::Inexact;

  for (std::int32_t N1 = 11; N1 >= 4; N1--) {
    // Keeps F * N1 * K within about 2.1e9 to 3.25e9. Adding 0.999 before the floor rounds up
    // unless the fraction is under 0.001. For F = 100000000 and N1 = 11, 1.909 and 2.954 both give
    // 2, so K = 2 is the only step; where the bounds cross, this N1 has none.
    double K_lo = std::floor((2.1e9 / F) / N1 + 0.999);
    if (K_lo < 1) K_lo = 1;
    auto K_hi = static_cast<std::int32_t>(std::floor((3.25e9 / F) / N1));
    if (K_hi > 524288) K_hi = 524288;

    for (std::int32_t K = K_hi; K >= K_lo; K--) {
      const double Hv = (F * N1) * K;

      for (std::int32_t H2 = 11; H2 >= 4; H2--) {
        // Bounds M so that R lands near 20000 to 200000: with Hv = 2.2e9 and H2 = 11, M runs from
        // 1000 to 10000.
        double M_lo = std::floor((Hv / 200000) / H2 + 0.999);
        if (M_lo < 1) M_lo = 1;
        auto M_hi = static_cast<std::int32_t>(std::floor((Hv / 20000) / H2));
        if (M_hi > 524288) M_hi = 524288;
        const double Q = Hv / H2;
        const double D = H2 / static_cast<double>(K * N1);

        for (auto M = static_cast<std::int32_t>(M_lo); M <= M_hi; M++) {
          auto R = static_cast<std::int32_t>(std::rint(Q / M));
          bool excluded = false;
          for (int i = 0; i <= kExcludedLast; i++) {
            if (R == kExcluded[i]) excluded = true;
          }
          // An excluded value is not skipped: as 1 it passes the R % 48 test below and competes
          // with the output D * M.
          if (excluded) R = 1;

          const double Y = D * (static_cast<double>(M) * static_cast<double>(R));
          const double e = std::fabs(Y - F);
          if (e < bestError && R % 48 != 0) {
            bestOutput = Y;
            bestError = e;
            outcome.taken = true;
            // K and M are both stored doubled, so the factors cancel and Y holds for the stored
            // pair: K = 2 and M = 1280 become 4 and 2560.
            outcome.settings.NC1_LS = 2 * K;
            outcome.settings.N1_HS = N1;
            outcome.settings.N2_HS = H2;
            outcome.settings.N2_LS = 2 * M;
            outcome.settings.GPS = R;
            if (Y == F) {
              outcome.end = core::planner::SearchEnd::Exact;
              outcome.bestOutput = bestOutput;
              outcome.bestError = bestError;
              return outcome;
            }
          }
        }
      }
    }
  }
  // If no candidate was taken, these are still 0 and 999999999, with end Inexact.
  outcome.bestOutput = bestOutput;
  outcome.bestError = bestError;
  return outcome;
}

namespace {

std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Succeeds only when the number uses up the whole text, so "12x" and an empty text fail.
bool ReadDouble(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Any end but Exact is written as Inexact, and `taken` is not written, so a cancelled or empty
// outcome would not survive the round trip.
std::string FormatGoldenLine(const GoldenEntry& entry) {
  const core::planner::SearchOutcome& o = entry.outcome;
  std::ostringstream line;
  line << entry.frequencyText << ' ' << (o.end == core::planner::SearchEnd::Exact ? "Exact" : "Inexact")
       << ' ' << o.settings.N1_HS << ' ' << o.settings.NC1_LS << ' ' << o.settings.N2_HS << ' '
       << o.settings.N2_LS << ' ' << o.settings.GPS << ' ' << ShortestText(o.bestOutput) << ' '
       << ShortestText(o.bestError);
  return line.str();
}

std::optional<GoldenEntry> ParseGoldenLine(std::string_view line) {
  std::istringstream in{std::string(line)};
  GoldenEntry entry;
  std::string end, output, error, rest;
  core::planner::SearchSettings& s = entry.outcome.settings;
  // Needs exactly nine fields; a tenth word rejects the line.
  if (!(in >> entry.frequencyText >> end >> s.N1_HS >> s.NC1_LS >> s.N2_HS >> s.N2_LS >> s.GPS >> output >>
        error) ||
      (in >> rest)) {
    return std::nullopt;
  }
  if (end == "Exact") {
    entry.outcome.end = core::planner::SearchEnd::Exact;
  } else if (end == "Inexact") {
    entry.outcome.end = core::planner::SearchEnd::Inexact;
  } else {
    return std::nullopt;
  }
  if (!ReadDouble(entry.frequencyText, entry.F) || !ReadDouble(output, entry.outcome.bestOutput) ||
      !ReadDouble(error, entry.outcome.bestError)) {
    return std::nullopt;
  }
  entry.outcome.taken = true;
  return entry;
}

}  // namespace planner_test
