#include "core/planner/search_divisors.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace core::planner::detail {
namespace {

// An odd prime with its square and its inverse modulo 2^32: p divides n
// exactly when n * inverse (mod 2^32) <= (2^32 - 1) / p, and the product is
// then n / p.
struct OddPrime {
  std::uint32_t p;
  std::uint32_t square;
  std::uint32_t inverse;
  std::uint32_t limit;
};

constexpr std::uint32_t kPrimeEnd = 1u << 16;
constexpr std::size_t kOddPrimeCount = 6541;  // odd primes below 2^16

// The odd primes below 2^16, enough to factor any 32-bit number; built by
// the compiler.
constexpr std::array<OddPrime, kOddPrimeCount> kOddPrimes = [] {
  std::array<bool, kPrimeEnd> composite{};
  std::array<OddPrime, kOddPrimeCount> list{};
  std::size_t count = 0;
  for (std::uint32_t p = 3; p < kPrimeEnd; p += 2) {
    if (composite[p]) continue;
    for (std::uint32_t multiple = p * p; multiple < kPrimeEnd; multiple += 2 * p) {
      composite[multiple] = true;
    }
    std::uint32_t inverse = p;  // Newton steps, each doubling the correct low bits
    for (int i = 0; i < 5; ++i) inverse *= 2u - p * inverse;
    list[count++] = OddPrime{p, p * p, inverse, 0xFFFFFFFFu / p};
  }
  return list;
}();
static_assert(kOddPrimes.back().p == 65521);  // 65521^2 still fits 32 bits

struct Factor {
  std::uint32_t p;
  int exponent;
};

}  // namespace

void DivisorFinder::Remember(std::uint32_t prime) {
  if (std::find(m_largePrimes.begin(), m_largePrimes.end(), prime) != m_largePrimes.end()) return;
  m_largePrimes[m_nextSlot] = prime;
  m_nextSlot = (m_nextSlot + 1) % m_largePrimes.size();
}

bool DivisorFinder::KnownFactorAbove(std::uint32_t n, std::uint32_t limit) const {
  return std::any_of(m_largePrimes.begin(), m_largePrimes.end(),
                     [n, limit](std::uint32_t p) { return p > limit && n % p == 0; });
}

std::uint64_t DivisorFinder::Find(std::uint32_t n, std::uint32_t lo, std::uint32_t hi,
                                  std::uint32_t maxCofactor, std::vector<std::uint32_t>& out) {
  out.clear();
  if (n == 0 || lo > hi) return 1;
  std::uint64_t work = m_largePrimes.size();

  Factor factors[12];  // at most 9 distinct primes, plus remembered ones
  int factorCount = 0;
  std::uint32_t m = n;
  auto divideOut = [&](std::uint32_t p) {
    int exponent = 0;
    while (m % p == 0) {
      m /= p;
      ++exponent;
    }
    // Only factors up to hi can be part of a divisor up to hi.
    if (p <= hi) factors[factorCount++] = Factor{p, exponent};
  };

  // Large primes met before (all above 2^16, so none is tried again below).
  // One above both hi and maxCofactor fits neither d nor n / d.
  for (const std::uint32_t p : m_largePrimes) {
    if (p == 0 || m % p != 0) continue;
    if (p > hi && p > maxCofactor) return work;
    divideOut(p);
  }
  if (const int twos = std::countr_zero(m); twos > 0) {
    factors[factorCount++] = Factor{2, twos};
    m >>= twos;
  }
  // Trial division until p^2 > m (what is left is 1 or a prime) or p > hi
  // (what is left has only factors above hi, of no use here).
  bool leftIsPrime = true;
  for (const OddPrime& prime : kOddPrimes) {
    if (prime.square > m) break;
    if (prime.p > hi) {
      leftIsPrime = false;
      break;
    }
    ++work;
    std::uint32_t quotient = m * prime.inverse;
    if (quotient > prime.limit) continue;
    int exponent = 0;
    do {
      m = quotient;
      ++exponent;
      quotient = m * prime.inverse;
    } while (quotient <= prime.limit);
    factors[factorCount++] = Factor{prime.p, exponent};
  }
  if (m > 1 && leftIsPrime) {
    if (m <= hi) factors[factorCount++] = Factor{m, 1};
    if (m >= kPrimeEnd) Remember(m);
  }

  // All divisors up to hi, built prime by prime.
  out.push_back(1);
  for (int f = 0; f < factorCount; ++f) {
    const std::size_t existing = out.size();
    for (std::size_t i = 0; i < existing; ++i) {
      std::uint64_t d = out[i];
      for (int e = 0; e < factors[f].exponent; ++e) {
        d *= factors[f].p;
        if (d > hi) break;
        out.push_back(static_cast<std::uint32_t>(d));
      }
    }
  }
  work += out.size();
  std::erase_if(out, [n, lo, maxCofactor](std::uint32_t d) { return d < lo || n / d > maxCofactor; });
  std::sort(out.begin(), out.end());
  return work;
}

}  // namespace core::planner::detail
