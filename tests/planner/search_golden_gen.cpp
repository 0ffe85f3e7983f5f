// Writes the golden file of the output frequency search: the literal loops'
// answers for frequencies whose loops run too long for the test suite.
//
//   planner_search_golden_gen OUTPUT_FILE [THREADS] [--keep]
//
// Runs one frequency per thread; the slowest frequencies take hours. With
// --keep, the answers already in OUTPUT_FILE for listed frequencies are kept
// and only the others are run (for adding a frequency to the list).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search_oracle.h"

namespace {

// Frequencies (Hz) as written in the file, slowest first so that the threads
// finish together. The loops take seconds to about two hours for these.
constexpr const char* kFrequencies[] = {
    // Inexact below 1 MHz.
    "1031.78927", "2718.28183", "9876.54321", "22222.2222", "381.60606", "54321.0123", "77777.7777",
    "98765.4321", "271828.18284", "333333.333", "492249.37407", "654321.987", "365.89123", "364.32982",
    // Exact below 1 MHz, found after a long stretch of the loops.
    "5432.10987", "12345.6789", "123456.789", "31415.9265", "1123.456", "370.37", "399.99", "444.444",
    // Above 1 MHz, inexact, where the loops take more than a second.
    "1474913.7579", "1624713.5398", "3356462.8432", "4214380", "5015183.4305", "8755806.3",
    // Low frequencies whose answer depends on rounding at the last bit: a
    // bound without the floating-point margin gives other settings for them.
    "374.413852", "469.16135", "619.321125", "710.697285", "833.57085", "846.30544", "847.1187", "1415.3092",
    "2287.1737",
    // Beside a whole number or a third, where most blocks hold a product whose
    // output ties the best within rounding.
    "33333.3333334", "54321.0000001", "98765.9999999"};

// The entries of an existing golden file, by frequency text.
std::map<std::string, planner_test::GoldenEntry> ReadExisting(const char* path) {
  std::map<std::string, planner_test::GoldenEntry> existing;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (const auto entry = planner_test::ParseGoldenLine(line)) {
      existing[entry->frequencyText] = *entry;
    }
  }
  return existing;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool keep = std::erase(args, "--keep") > 0;
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE [THREADS] [--keep]\n", argv[0]);
    return 2;
  }
  const char* output = args[0].c_str();
  const std::size_t count = std::size(kFrequencies);
  std::vector<planner_test::GoldenEntry> entries(count);
  std::vector<std::size_t> toRun;
  const auto existing = keep ? ReadExisting(output) : std::map<std::string, planner_test::GoldenEntry>{};
  for (std::size_t i = 0; i < count; ++i) {
    if (const auto found = existing.find(kFrequencies[i]); found != existing.end()) {
      entries[i] = found->second;
    } else {
      toRun.push_back(i);
    }
  }
  std::size_t threads = args.size() > 1 ? std::strtoul(args[1].c_str(), nullptr, 10)
                                        : std::max(1u, std::thread::hardware_concurrency());
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(1, toRun.size()));

  std::atomic<std::size_t> next{0};
  std::mutex printing;
  const auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    for (std::size_t n = next++; n < toRun.size(); n = next++) {
      const std::size_t i = toRun[n];
      const auto begin = std::chrono::steady_clock::now();
      planner_test::GoldenEntry& entry = entries[i];
      entry.frequencyText = kFrequencies[i];
      entry.F = std::strtod(kFrequencies[i], nullptr);
      entry.outcome = planner_test::LiteralSearch(entry.F);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      const std::lock_guard lock(printing);
      std::printf("%s  (%.1f s)\n", planner_test::FormatGoldenLine(entry).c_str(), seconds);
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& thread : pool) thread.join();
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;

  for (const planner_test::GoldenEntry& entry : entries) {
    if (!entry.outcome.taken) {
      std::fprintf(stderr, "no candidate taken for %s\n", entry.frequencyText.c_str());
      return 1;
    }
  }
  std::ofstream out(output);
  out << "# Golden answers of the output frequency search, made by the literal loops of\n"
         "# tests/planner/search_oracle.cpp for frequencies whose loops run too long for\n"
         "# the test suite. Regenerate with the CMake target regenerate-search-golden\n"
         "# (planner_search_golden_gen, frequencies listed in search_golden_gen.cpp).\n";
  char timing[128];
  std::snprintf(timing, sizeof timing,
                "# Last run: %zu of %zu frequencies in %.0f minutes with %zu threads.\n", toRun.size(), count,
                minutes, threads);
  out << timing
      << "# Columns: F end N1_HS NC1_LS N2_HS N2_LS GPS best_output best_error\n"
         "# (end is Exact or Inexact; doubles in shortest round-trip form).\n";
  for (const planner_test::GoldenEntry& entry : entries) {
    out << planner_test::FormatGoldenLine(entry) << '\n';
  }
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", output);
    return 1;
  }
  return 0;
}
