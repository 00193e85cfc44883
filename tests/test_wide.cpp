// The portable wide arithmetic (64-bit halves, what 32-bit targets run) against the compiler's
// __int128 on random and extreme operands: every operation must give the same 128 bits.
#include "draw/wide.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__SIZEOF_INT128__)

namespace {

__extension__ typedef __int128 int128;

int128 native(wide_int v) {
  return wide_native::to_native(v);
}

// Limits and their neighbours, powers of two around the 32- and 64-bit boundaries, and the
// values that drawing produces (33-bit differences, 66-bit products).
std::vector<std::int64_t> extreme_operands() {
  std::vector<std::int64_t> v = {
      0, 1, -1, 2, -2, 3, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1};
  for (int bit = 30; bit <= 62; ++bit)
    for (const std::int64_t sign : {1, -1}) {
      const std::int64_t p = sign * (std::int64_t(1) << bit);
      v.insert(v.end(), {p, p - 1, p + 1});
    }
  return v;
}

std::vector<std::int64_t> operands() {
  std::vector<std::int64_t> v = extreme_operands();
  std::mt19937_64 random(7);
  for (int n = 0; n < 300; ++n) {
    const int bits = int(random() % 64); // magnitudes of every size, not only ~2^63
    v.push_back(std::int64_t(random()) >> bits);
  }
  return v;
}

::testing::AssertionResult same(wide_int portable, wide_int reference) {
  if (portable.hi == reference.hi && portable.lo == reference.lo)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "portable " << std::hex << portable.hi << ":" << portable.lo << " native "
         << reference.hi << ":" << reference.lo;
}

::testing::AssertionResult divides_alike(wide_int n, std::int64_t d) {
  std::int64_t r_portable = -1, r_native = -1;
  const wide_int q = wide_portable::floor_div(n, d, &r_portable);
  if (!same(q, wide_native::floor_div(n, d, &r_native)) || r_portable != r_native)
    return ::testing::AssertionFailure() << "quotient or remainder differs, divisor " << d;
  // And the definition itself: n = q d + r with 0 <= r < d.
  if (r_portable < 0 || r_portable >= d || native(n) != native(q) * d + r_portable)
    return ::testing::AssertionFailure() << "not the floor division, divisor " << d;
  return ::testing::AssertionSuccess();
}

} // namespace

TEST(WideInt, ProductsSumsAndComparisonsMatchNative) {
  const std::vector<std::int64_t> v = operands();
  for (const std::int64_t a : v)
    for (const std::int64_t b : v) {
      SCOPED_TRACE(testing::Message() << a << " and " << b);
      const wide_int p = wide_portable::mul(a, b);
      ASSERT_TRUE(same(p, wide_native::mul(a, b)));
      ASSERT_EQ(native(p), int128(a) * b);
      // Sums and differences of products stay below 2^127 in magnitude.
      const wide_int q = wide_portable::mul(b, a ^ 0x5555);
      ASSERT_TRUE(same(wide_portable::add(p, q), wide_native::add(p, q)));
      ASSERT_TRUE(same(wide_portable::sub(p, q), wide_native::sub(p, q)));
      ASSERT_TRUE(same(wide_portable::negate(p), wide_native::negate(p)));
      ASSERT_EQ(wide_portable::compare(p, q), wide_native::compare(p, q));
      ASSERT_EQ(wide_portable::is_negative(p), wide_native::is_negative(p));
      ASSERT_EQ(wide_portable::clamp64(p), wide_native::clamp64(p));
      ASSERT_EQ(wide_portable::clamp64(wide_portable::from(a)), a);
    }
}

TEST(WideInt, FloorDivisionMatchesNative) {
  // Every product of two extreme operands by every positive extreme divisor...
  const std::vector<std::int64_t> v = extreme_operands();
  for (const std::int64_t a : v)
    for (const std::int64_t b : v)
      for (const std::int64_t d : v)
        if (d > 0) {
          ASSERT_TRUE(divides_alike(wide_portable::mul(a, b), d)) << a << " * " << b;
        }
  // ... and random ones of every size.
  std::mt19937_64 random(9);
  for (int n = 0; n < 100000; ++n) {
    const std::int64_t a = std::int64_t(random()) >> (random() % 64);
    const std::int64_t b = std::int64_t(random()) >> (random() % 64);
    const std::int64_t d = std::int64_t(random() >> 1) >> (random() % 63);
    if (d > 0) {
      ASSERT_TRUE(divides_alike(wide_portable::mul(a, b), d)) << a << " * " << b;
    }
  }
}

TEST(WideInt, CeilDivisionRoundsUp) {
  const struct {
    std::int64_t n, d, ceil;
  } cases[] = {{7, 2, 4}, {-7, 2, -3},       {6, 2, 3},         {-6, 2, -3},
               {0, 5, 0}, {1, INT64_MAX, 1}, {-1, INT64_MAX, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(wide::clamp64(wide_ceil_div(wide::from(c.n), c.d)), c.ceil) << c.n << " / " << c.d;
  // A quotient past 64 bits: (2^62 · 2^62) / 3, rounded up.
  const wide_int big = wide::mul(std::int64_t(1) << 62, std::int64_t(1) << 62);
  EXPECT_EQ(native(wide_ceil_div(big, 3)), (int128(1) << 124) / 3 + 1);
  EXPECT_EQ(wide::clamp64(wide_ceil_div(big, 3)), INT64_MAX);
  EXPECT_EQ(wide::clamp64(wide::negate(big)), INT64_MIN);
}

// Unsigned products up to 2^127, and the 128-bit floor root: the two paths alike, and the root
// the floor of the exact one (r² <= n < (r + 1)²) at squares, their neighbours and at random.
TEST(WideInt, UnsignedProductsAndRootsMatchNative) {
  __extension__ typedef unsigned __int128 uint128;
  std::vector<std::uint64_t> v = {0,
                                  1,
                                  2,
                                  3,
                                  0xFFFFFFFF,
                                  0x100000000,
                                  UINT64_MAX >> 1,
                                  (std::uint64_t(1) << 63) - 1,
                                  std::uint64_t(1) << 62};
  std::mt19937_64 random(11);
  for (int n = 0; n < 300; ++n) v.push_back(random() >> (random() % 64));
  const uint128 limit = uint128(1) << 127;
  for (const std::uint64_t a : v)
    for (const std::uint64_t b : v) {
      if (uint128(a) * b >= limit) continue;
      const wide_int p = wide_portable::mul_unsigned(a, b);
      ASSERT_TRUE(same(p, wide_native::mul_unsigned(a, b))) << a << " * " << b;
      ASSERT_EQ(uint128(native(p)), uint128(a) * b) << a << " * " << b;
    }
  const auto check_root = [](uint128 n) {
    const wide_int w = wide_native::to_wide(int128(n));
    const std::uint64_t r = wide_portable::floor_sqrt(w);
    ASSERT_EQ(r, wide_native::floor_sqrt(w));
    ASSERT_LE(uint128(r) * r, n);
    ASSERT_GT((uint128(r) + 1) * (uint128(r) + 1), n);
  };
  for (const std::uint64_t r : v) { // r² and its neighbours, wherever r² < 2^127
    if (uint128(r) * r >= limit) continue;
    const uint128 square = uint128(r) * r;
    check_root(square);
    if (square > 0) check_root(square - 1);
    if (square + 1 < limit) check_root(square + 1);
  }
  check_root(limit - 1); // the largest operand: its root is 13043817825332782212
  EXPECT_EQ(wide_portable::floor_sqrt(wide_native::to_wide(int128(limit - 1))),
            13043817825332782212u);
  for (int n = 0; n < 20000; ++n)
    check_root((uint128(random() >> 1) << 64 | random()) >> (random() % 127));
}

#endif
