#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace core::planner::detail {

// Lists the divisors of 32-bit numbers within a range, by trial division with
// the primes below 2^16. The large prime factors it meets are kept for the
// next numbers: the products M x R of one search often share one (that of F),
// and dividing it out first leaves a small cofactor to try.
class DivisorFinder {
 public:
  // Fills `out` with the divisors d of `n` (n >= 1) with lo <= d <= hi and
  // n / d <= maxCofactor, in increasing order. Returns the work done: trial
  // divisions plus divisors generated (at most 6541 + 1344 + a few for any
  // 32-bit n).
  std::uint64_t Find(std::uint32_t n, std::uint32_t lo, std::uint32_t hi, std::uint32_t maxCofactor,
                     std::vector<std::uint32_t>& out);

  // True when one of the large primes kept divides n and lies above
  // `limit`.
  bool KnownFactorAbove(std::uint32_t n, std::uint32_t limit) const;

 private:
  void Remember(std::uint32_t prime);

  std::array<std::uint32_t, 4> m_largePrimes{};  // 0 = free
  std::size_t m_nextSlot = 0;
};

}  // namespace core::planner::detail
