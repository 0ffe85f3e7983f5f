#include "search_oracle.h"

#include <cmath>
#include <cstdint>

// Built with -ffp-contract=off, like the planner library: every product and
// sum below is rounded on its own, in the order written.

namespace planner_test {
namespace {

// The reference frequencies the search never chooses, indices 0 to 42.
constexpr std::int32_t kExcluded[43] = {
    2000000, 1500000, 1200000, 1000000, 750000, 600000, 500000, 400000, 375000,
    300000,  250000,  240000,  200000,  187500, 150000, 125000, 120000, 100000,
    93750,   80000,   75000,   62500,   60000,  50000,  48000,  46875,  40000,
    37500,   32000,   31250,   30000,   25600,  25000,  24000,  20000,  1600000,
    800000,  640000,  480000,  320000,  160000, 1920000, 960000};
constexpr int kExcludedLast = 42;

}  // namespace

config::planner::SearchOutcome LiteralSearch(double F) {
  config::planner::SearchOutcome outcome;
  double bestError = 999999999.0;
  double bestOutput = 0.0;
  outcome.end = config::planner::SearchEnd::Inexact;

  for (std::int32_t N1 = 11; N1 >= 4; N1--) {
    double K_lo = std::floor((2.1e9 / F) / N1 + 0.999);
    if (K_lo < 1) K_lo = 1;
    auto K_hi = static_cast<std::int32_t>(std::floor((3.25e9 / F) / N1));
    if (K_hi > 524288) K_hi = 524288;

    for (std::int32_t K = K_hi; K >= K_lo; K--) {
      const double Hv = (F * N1) * K;

      for (std::int32_t H2 = 11; H2 >= 4; H2--) {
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
          if (excluded) R = 1;

          const double Y = D * (static_cast<double>(M) * static_cast<double>(R));
          const double e = std::fabs(Y - F);
          if (e < bestError && R % 48 != 0) {
            bestOutput = Y;
            bestError = e;
            outcome.taken = true;
            outcome.settings.NC1_LS = 2 * K;
            outcome.settings.N1_HS = N1;
            outcome.settings.N2_HS = H2;
            outcome.settings.N2_LS = 2 * M;
            outcome.settings.GPS = R;
            if (Y == F) {
              outcome.end = config::planner::SearchEnd::Exact;
              outcome.bestOutput = bestOutput;
              outcome.bestError = bestError;
              return outcome;
            }
          }
        }
      }
    }
  }
  outcome.bestOutput = bestOutput;
  outcome.bestError = bestError;
  return outcome;
}

}  // namespace planner_test
