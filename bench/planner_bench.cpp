// The output frequency search: the fast search against the literal loops,
// the fast search across the range and beside whole numbers and thirds, and
// how long it runs between two looks at the cancel flag.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/planner/search.h"
#include "planner/search_oracle.h"

namespace {

using Clock = std::chrono::steady_clock;
using core::planner::SearchEnd;
using core::planner::SearchOutcome;
using core::planner::SearchOutputFrequency;
using core::planner::SearchStats;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool Same(const SearchOutcome& a, const SearchOutcome& b) {
  return a.end == b.end && a.taken == b.taken && a.bestOutput == b.bestOutput && a.bestError == b.bestError &&
         a.settings.GPS == b.settings.GPS && a.settings.N2_HS == b.settings.N2_HS &&
         a.settings.N2_LS == b.settings.N2_LS && a.settings.N1_HS == b.settings.N1_HS &&
         a.settings.NC1_LS == b.settings.NC1_LS;
}

// Notes the longest wall-clock stretch between two calls (and from the start
// to the first call).
class StretchObserver : public core::planner::SearchObserver {
 public:
  StretchObserver() : m_last(Clock::now()) {}
  bool Continue(double) override {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, now - m_last);
    m_last = now;
    return true;
  }
  void End() { longest = std::max(longest, Clock::now() - m_last); }
  Clock::duration longest{};

 private:
  Clock::time_point m_last;
};

// Runs the fast search for at least `minimum` and returns seconds per search.
double FastSeconds(double F, SearchOutcome& outcome, Clock::duration minimum) {
  int runs = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration spent{};
  do {
    outcome = SearchOutputFrequency(F, nullptr);
    benchmark::DoNotOptimize(outcome);
    ++runs;
    spent = Clock::now() - start;
  } while (spent < minimum);
  return Seconds(spent) / runs;
}

// --- Side by side: frequencies where the literal loops take seconds at most --

void BM_FastVersusLiteral(benchmark::State& state, double F) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const SearchOutcome literal = planner_test::LiteralSearch(F);
    const double literalSeconds = Seconds(Clock::now() - start);
    SearchOutcome fast;
    const double fastSeconds = FastSeconds(F, fast, std::chrono::milliseconds(200));
    state.SetIterationTime(literalSeconds);
    if (!Same(fast, literal)) {
      state.SkipWithError("the fast search and the literal loops differ");
      return;
    }
    state.counters["literal_s"] = literalSeconds;
    state.counters["fast_ms"] = fastSeconds * 1e3;
    state.counters["ratio"] = literalSeconds / fastSeconds;
    state.SetLabel(fast.end == SearchEnd::Exact ? "exact" : "inexact");
  }
}

#define SIDE_BY_SIDE(name, F)                      \
  BENCHMARK_CAPTURE(BM_FastVersusLiteral, name, F) \
      ->Iterations(1)                              \
      ->UseManualTime()                            \
      ->Unit(benchmark::kMillisecond)

SIDE_BY_SIDE(Hz364_2, 364.2);
SIDE_BY_SIDE(Hz812500000, 812500000.0);
SIDE_BY_SIDE(Hz77777777_7, 77777777.7);
SIDE_BY_SIDE(Hz12123027_006, 12123027.006);
SIDE_BY_SIDE(Hz8755806_3, 8755806.3);
SIDE_BY_SIDE(Hz5015183_4305, 5015183.4305);
SIDE_BY_SIDE(Hz4214380, 4214380.0);
SIDE_BY_SIDE(Hz3356462_8432, 3356462.8432);
SIDE_BY_SIDE(Hz1474913_7579, 1474913.7579);
// Beside a whole number and a third.
SIDE_BY_SIDE(Hz3999999_9999999, 3999999.9999999);
SIDE_BY_SIDE(Hz33333333_3333334, 33333333.3333334);

// --- The fast search alone, down to the bottom of the range ----------------

struct PanelEntry {
  const char* label;
  double F;
};

constexpr PanelEntry kPanel[] = {{"364.2", 364.2},
                                 {"365", 365},
                                 {"365.89123", 365.89123},
                                 {"381.60606", 381.60606},
                                 {"912.9999999", 912.9999999},
                                 {"1260.0000001", 1260.0000001},
                                 {"1045.3333333", 1045.3333333},
                                 {"1031.78927", 1031.78927},
                                 {"1151.34666", 1151.34666},
                                 {"1500.00001", 1500.00001},
                                 {"2718.28183", 2718.28183},
                                 {"4999.99999", 4999.99999},
                                 {"9876.54321", 9876.54321},
                                 {"22222.2222", 22222.2222},
                                 {"54321.0123", 54321.0123},
                                 {"98765.4321", 98765.4321},
                                 {"333333.333", 333333.333},
                                 {"654321.987", 654321.987},
                                 {"1474913.7579", 1474913.7579},
                                 {"4214380", 4214380},
                                 {"8755806.3", 8755806.3},
                                 {"77777777.7", 77777777.7},
                                 {"123456789", 123456789},
                                 {"278072395.05", 278072395.05},
                                 {"812500000", 812500000}};

void BM_Fast(benchmark::State& state) {
  const PanelEntry& entry = kPanel[state.range(0)];
  SearchStats stats;
  SearchOutcome outcome;
  for (auto _ : state) {
    outcome = SearchOutputFrequency(entry.F, nullptr, &stats);
    benchmark::DoNotOptimize(outcome);
  }
  StretchObserver observer;
  SearchOutputFrequency(entry.F, &observer, &stats);
  observer.End();
  state.counters["blocks"] = static_cast<double>(stats.blocks);
  state.counters["scored_blocks"] = static_cast<double>(stats.blocksScored);
  state.counters["divisor_blocks"] = static_cast<double>(stats.blocksByDivisors);
  state.counters["residue_passed_blocks"] = static_cast<double>(stats.blocksPassedByResidues);
  state.counters["max_units_between_looks"] = static_cast<double>(stats.maxUnitsBetweenLooks);
  state.counters["max_us_between_looks"] = Seconds(observer.longest) * 1e6;
  state.SetLabel(std::string(entry.label) + (outcome.end == SearchEnd::Exact ? " exact" : " inexact"));
}
BENCHMARK(BM_Fast)->DenseRange(0, static_cast<int>(std::size(kPanel)) - 1)->Unit(benchmark::kMillisecond);

// --- The fast search over a sweep of the whole range ------------------------

// 2000 frequencies spaced evenly in log scale from 365 Hz to 812.5 MHz, each
// given seven decimals so that few end early on an exact hit.
void BM_FastSweep(benchmark::State& state) {
  constexpr int kCount = 2000;
  for (auto _ : state) {
    double slowest = 0.0;
    double slowestF = 0.0;
    double total = 0.0;
    std::uint64_t longestStretch = 0;
    for (int i = 0; i < kCount; ++i) {
      double F = 365.0 * std::pow(812500000.0 / 365.0, i / (kCount - 1.0));
      F = std::floor(F) + std::fmod(i * 0.6180339887, 1.0);
      F = std::round(F * 1e7) / 1e7;
      if (F > 812500000.0) F = 812500000.0;
      SearchStats stats;
      const Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(SearchOutputFrequency(F, nullptr, &stats));
      const double seconds = Seconds(Clock::now() - start);
      total += seconds;
      if (seconds > slowest) {
        slowest = seconds;
        slowestF = F;
      }
      longestStretch = std::max(longestStretch, stats.maxUnitsBetweenLooks);
    }
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["slowest_at_Hz"] = slowestF;
    state.counters["mean_ms"] = total / kCount * 1e3;
    state.counters["max_units_between_looks"] = static_cast<double>(longestStretch);
  }
}
BENCHMARK(BM_FastSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The fast search beside whole numbers and thirds ------------------------

// There most blocks hold a product whose output lies on the number itself,
// so its error ties the best within rounding. Whole numbers and thirds, each
// once `offset` above and once below: every whole number from 365 Hz to
// 3 kHz and every third between them, then 100 whole numbers a decade, each
// with the two thirds above it, to 812.5 MHz; 19,052 searches.
std::vector<double> BesideWholeNumbersAndThirds(double offset) {
  std::vector<double> frequencies;
  auto add = [&frequencies, offset](double centre) {
    frequencies.push_back(centre + offset);
    frequencies.push_back(centre - offset);
  };
  for (int n = 365; n <= 3000; ++n) add(n);
  for (int n = 3 * 365 + 1; n < 3 * 3000; ++n) {
    if (n % 3 != 0) add(n / 3.0);
  }
  for (int i = 1; i <= 540; ++i) {
    const double n = std::floor(3000.0 * std::pow(10.0, i / 100.0));
    if (n >= 812500000.0) break;
    add(n);
    add(n + 1.0 / 3);
    add(n + 2.0 / 3);
  }
  return frequencies;
}

void BM_FastBesideWholeNumbers(benchmark::State& state, double offset) {
  const std::vector<double> frequencies = BesideWholeNumbersAndThirds(offset);
  for (auto _ : state) {
    double slowest = 0.0;
    double slowestF = 0.0;
    double total = 0.0;
    int over5ms = 0;
    for (const double F : frequencies) {
      const Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(SearchOutputFrequency(F, nullptr));
      const double seconds = Seconds(Clock::now() - start);
      total += seconds;
      if (seconds > 5e-3) ++over5ms;
      if (seconds > slowest) {
        slowest = seconds;
        slowestF = F;
      }
    }
    state.counters["searches"] = static_cast<double>(frequencies.size());
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["slowest_at_Hz"] = slowestF;
    state.counters["mean_ms"] = total / static_cast<double>(frequencies.size()) * 1e3;
    state.counters["over_5ms"] = over5ms;
  }
}
BENCHMARK_CAPTURE(BM_FastBesideWholeNumbers, By1e_6, 1e-6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastBesideWholeNumbers, By1e_7, 1e-7)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastBesideWholeNumbers, By1e_8, 1e-8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
