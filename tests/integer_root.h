// Integer square roots for the circle references, independent of the toolkit's own.
#pragma once

#include <cmath>
#include <cstdint>

// floor(sqrt(n)): the long double root (64-bit mantissa on this host), corrected to be exact.
inline std::int64_t root_floor(std::int64_t n) {
  std::int64_t s = std::int64_t(std::sqrt(static_cast<long double>(n)));
  while (s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

// The integer nearest to sqrt(n) (never a tie for an integer n).
inline std::int64_t root_nearest(std::int64_t n) {
  const std::int64_t s = root_floor(n);
  return n - s * s > s ? s + 1 : s;
}
