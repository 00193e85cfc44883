// Signed 128-bit integers for the few sums, products and quotients of drawing that pass 64 bits:
// differences of two ints need 33 bits, their products 66. Portable arithmetic on two 64-bit
// halves, for targets without a 128-bit type (32-bit microcontrollers); where the compiler has
// __int128 the same operations run on it instead. Both give the same results for every operand
// whose result fits in 128 bits, and a test holds them to that.
#pragma once

#include <cstdint>

// Two's complement: the value is hi · 2^64 + lo, with hi taken as signed.
struct wide_int {
  std::uint64_t hi, lo;
};

namespace wide_portable {

constexpr wide_int from(std::int64_t v) {
  return {v < 0 ? ~std::uint64_t(0) : 0, std::uint64_t(v)};
}

constexpr wide_int add(wide_int a, wide_int b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo), lo};
}

constexpr wide_int negate(wide_int a) {
  return add({~a.hi, ~a.lo}, from(1));
}

constexpr wide_int sub(wide_int a, wide_int b) {
  return add(a, negate(b));
}

constexpr bool is_negative(wide_int a) {
  return a.hi >> 63;
}

// -1, 0 or 1 as a is below, equal to or above b.
constexpr int compare(wide_int a, wide_int b) {
  if (a.hi != b.hi) return std::int64_t(a.hi) < std::int64_t(b.hi) ? -1 : 1;
  return a.lo < b.lo ? -1 : a.lo > b.lo;
}

// The exact product, from the four 32 × 32-bit partial products of the magnitudes.
constexpr wide_int mul(std::int64_t a, std::int64_t b) {
  const std::uint64_t ua = a < 0 ? 0 - std::uint64_t(a) : std::uint64_t(a);
  const std::uint64_t ub = b < 0 ? 0 - std::uint64_t(b) : std::uint64_t(b);
  const std::uint64_t a0 = ua & 0xFFFFFFFF, a1 = ua >> 32, b0 = ub & 0xFFFFFFFF, b1 = ub >> 32;
  const std::uint64_t low = a0 * b0, mid1 = a1 * b0, mid2 = a0 * b1, high = a1 * b1;
  const std::uint64_t middle = (low >> 32) + (mid1 & 0xFFFFFFFF) + (mid2 & 0xFFFFFFFF);
  const wide_int magnitude = {high + (mid1 >> 32) + (mid2 >> 32) + (middle >> 32),
                              (middle << 32) | (low & 0xFFFFFFFF)};
  return (a < 0) != (b < 0) ? negate(magnitude) : magnitude;
}

// floor(n / d) for d > 0, with the remainder n - d · floor(n / d), in 0 … d - 1.
constexpr wide_int floor_div(wide_int n, std::int64_t d, std::int64_t *remainder = nullptr) {
  if (n.hi == (std::uint64_t(0) - (n.lo >> 63))) { // n fits in 64 bits: one 64-bit division
    const std::int64_t v = std::int64_t(n.lo);
    std::int64_t q = v / d, r = v % d;
    if (r < 0) q -= 1, r += d;
    if (remainder) *remainder = r;
    return from(q);
  }
  const wide_int magnitude = is_negative(n) ? negate(n) : n;
  const std::uint64_t divisor = std::uint64_t(d);
  // Long division of the magnitude, high half first, then the low half a bit at a time; the
  // running remainder stays below d < 2^63, so shifting it left never loses a bit.
  wide_int q = {magnitude.hi / divisor, 0};
  std::uint64_t r = magnitude.hi % divisor;
  for (int bit = 63; bit >= 0; --bit) {
    r = (r << 1) | ((magnitude.lo >> bit) & 1);
    if (r >= divisor) r -= divisor, q.lo |= std::uint64_t(1) << bit;
  }
  if (is_negative(n)) { // the magnitude's quotient truncated: round it down instead
    q = negate(q);
    if (r != 0) q = sub(q, from(1)), r = divisor - r;
  }
  if (remainder) *remainder = std::int64_t(r);
  return q;
}

// v itself when it fits in 64 bits, else the nearest 64-bit limit.
constexpr std::int64_t clamp64(wide_int v) {
  if (compare(v, from(INT64_MAX)) > 0) return INT64_MAX;
  if (compare(v, from(INT64_MIN)) < 0) return INT64_MIN;
  return std::int64_t(v.lo);
}

} // namespace wide_portable

#if defined(__SIZEOF_INT128__)
namespace wide_native {

__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

constexpr int128 to_native(wide_int v) {
  return int128(uint128(v.hi) << 64 | v.lo);
}
constexpr wide_int to_wide(int128 v) {
  return {std::uint64_t(uint128(v) >> 64), std::uint64_t(v)};
}

constexpr wide_int from(std::int64_t v) {
  return to_wide(v);
}
constexpr wide_int add(wide_int a, wide_int b) {
  return to_wide(to_native(a) + to_native(b));
}
constexpr wide_int negate(wide_int a) {
  return to_wide(-to_native(a));
}
constexpr wide_int sub(wide_int a, wide_int b) {
  return to_wide(to_native(a) - to_native(b));
}
constexpr bool is_negative(wide_int a) {
  return to_native(a) < 0;
}
constexpr int compare(wide_int a, wide_int b) {
  return to_native(a) < to_native(b) ? -1 : to_native(a) > to_native(b);
}
constexpr wide_int mul(std::int64_t a, std::int64_t b) {
  return to_wide(int128(a) * b);
}
constexpr wide_int floor_div(wide_int n, std::int64_t d, std::int64_t *remainder = nullptr) {
  if (n.hi == (std::uint64_t(0) - (n.lo >> 63))) // n fits in 64 bits: one 64-bit division
    return wide_portable::floor_div(n, d, remainder);
  int128 q = to_native(n) / d, r = to_native(n) % d;
  if (r < 0) q -= 1, r += d;
  if (remainder) *remainder = std::int64_t(r);
  return to_wide(q);
}
constexpr std::int64_t clamp64(wide_int v) {
  const int128 n = to_native(v);
  return n > INT64_MAX ? INT64_MAX : n < INT64_MIN ? INT64_MIN : std::int64_t(n);
}

} // namespace wide_native
#endif

// What drawing code calls: the native type where there is one, unless QUORVANE_PORTABLE_WIDE
// asks for the portable halves (the target's arithmetic, on the host).
#if defined(__SIZEOF_INT128__) && !defined(QUORVANE_PORTABLE_WIDE)
namespace wide = wide_native;
#else
namespace wide = wide_portable;
#endif

// ceil(n / d) for d > 0.
constexpr wide_int wide_ceil_div(wide_int n, std::int64_t d) {
  return wide::negate(wide::floor_div(wide::negate(n), d));
}

// Unsigned products and square roots, for the squares of radii, widths and lengths that the
// curves compare: 4 · ry² · rx² reaches 2^126, width² · |d|² nearly 2^127.
namespace wide_portable {

constexpr wide_int from_unsigned(std::uint64_t v) {
  return {0, v};
}

// a · b for a product below 2^127 (so that it reads as a positive wide_int).
constexpr wide_int mul_unsigned(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const std::uint64_t low = a0 * b0, mid1 = a1 * b0, mid2 = a0 * b1, high = a1 * b1;
  const std::uint64_t middle = (low >> 32) + (mid1 & 0xFFFFFFFF) + (mid2 & 0xFFFFFFFF);
  return {high + (mid1 >> 32) + (mid2 >> 32) + (middle >> 32), (middle << 32) | (low & 0xFFFFFFFF)};
}

// floor(sqrt(n)) for 0 <= n < 2^127: the root's bits from the top, each kept when the square
// of the root so far with that bit set stays at or below n. Candidates stay below 2^64, their
// squares below 2^128, compared as unsigned halves.
constexpr std::uint64_t floor_sqrt(wide_int n) {
  std::uint64_t root = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const std::uint64_t candidate = root | std::uint64_t(1) << bit;
    const std::uint64_t a0 = candidate & 0xFFFFFFFF, a1 = candidate >> 32;
    const std::uint64_t low = a0 * a0, mid = a1 * a0, high = a1 * a1;
    const std::uint64_t middle = (low >> 32) + 2 * (mid & 0xFFFFFFFF); // < 3 · 2^32
    const std::uint64_t hi = high + 2 * (mid >> 32) + (middle >> 32);
    const std::uint64_t lo = (middle << 32) | (low & 0xFFFFFFFF);
    if (hi < n.hi || (hi == n.hi && lo <= n.lo)) root = candidate;
  }
  return root;
}

} // namespace wide_portable

#if defined(__SIZEOF_INT128__)
namespace wide_native {

constexpr wide_int from_unsigned(std::uint64_t v) {
  return to_wide(int128(v));
}
constexpr wide_int mul_unsigned(std::uint64_t a, std::uint64_t b) {
  return to_wide(int128(uint128(a) * b));
}
// The same bit by bit search, on the native type.
constexpr std::uint64_t floor_sqrt(wide_int n) {
  const uint128 value = uint128(to_native(n));
  std::uint64_t root = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const std::uint64_t candidate = root | std::uint64_t(1) << bit;
    if (uint128(candidate) * candidate <= value) root = candidate;
  }
  return root;
}

} // namespace wide_native
#endif

// floor(n / d) for d > 0, with the remainder n - d · floor(n / d): one 32-bit division where
// both fit in 32 bits (a single instruction on a Cortex-M4, where a 64-bit one is a library
// call), else one 64-bit division.
inline std::int64_t floor_div64(std::int64_t n, std::int64_t d, std::int64_t &remainder) {
  std::int64_t q, r;
  if (n >= INT32_MIN && n <= INT32_MAX && d <= INT32_MAX)
    q = std::int32_t(n) / std::int32_t(d), r = std::int32_t(n) % std::int32_t(d);
  else
    q = n / d, r = n % d;
  if (r < 0) q -= 1, r += d;
  remainder = r;
  return q;
}
