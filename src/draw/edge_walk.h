// Floors of linear functions walked one row at a time: W(py) = floor((a (py - p0) + b) / d),
// found once, on the first row p0, with its remainder; from one row to the next its numerator
// grows by a, so W advances by floor(a / d) and the remainder by a mod d, carrying one into W
// when it reaches d. The set-up takes one 32-bit division where everything fits in 32 bits,
// else wide_int, and none for the step when |a| <= d.
//
// A triangle edge's bound on the rows it crosses is such a walk. On row py the edge from
// (xa, ya) to (xb, yb) of a triangle of orientation sign (+1 or -1) bounds px by
//   px <= xa + F(py) when rise > 0 (an upper bound), px >= xa - F(py) when rise < 0 (a lower),
// with run = sign (xb - xa), rise = sign (yb - ya) and F(py) = floor(run (py - ya) / |rise|).
// Differences of two ints need 33 bits and their products 66.
#pragma once

#include "display/bit_buffer.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>

// |F| past this lies far outside the display, and stays so over the display's rows: each row
// moves F by at most 2^33 + 1, so V_HEIGHT rows move it by less than 2^42. Such a bound is
// frozen at ±EDGE_FAR on its side; the walk is exact (or frozen on the right side) for as many
// rows after the set-up as the display has.
constexpr std::int64_t EDGE_FAR = std::int64_t(1) << 62;

struct row_walk {
  std::int64_t value, remainder; // W(py) and the numerator's excess over d W(py), 0 … d - 1
  std::int64_t divisor, step, step_remainder;
};

// The step of the walk of floor((a rows + b) / d): none of a division when |a| <= d.
inline void set_row_step(row_walk &w, std::int64_t a, std::int64_t d) {
  w.divisor = d;
  if (a >= 0 && a < d)
    w.step = 0, w.step_remainder = a;
  else if (a < 0 && a >= -d)
    w.step = -1, w.step_remainder = a + d;
  else
    w.step = floor_div64(a, d, w.step_remainder);
}

// Whether the numerator fits the single 32-bit division of the first value.
inline bool row_walk_is_small(std::int64_t a, std::int64_t rows, std::int64_t b, std::int64_t d) {
  const std::int64_t limit = std::int64_t(1) << 15; // so that |a rows + b| < 2^31
  return a > -limit && a < limit && rows > -limit && rows < limit && b > -limit && b < limit &&
         d < limit;
}

// The walk of floor((a rows + b) / d) from rows on, for d > 0, |a| and |rows| below 2^34,
// |b| below 2^62 and a first value that fits in 64 bits (else the nearest 64-bit limit).
inline row_walk start_row_walk(std::int64_t a, std::int64_t rows, std::int64_t b, std::int64_t d) {
  row_walk w;
  set_row_step(w, a, d);
  if (row_walk_is_small(a, rows, b, d))
    w.value = floor_div64(a * rows + b, d, w.remainder);
  else
    w.value = wide::clamp64(
        wide::floor_div(wide::add(wide::mul(a, rows), wide::from(b)), d, &w.remainder));
  return w;
}

// The same for a first value known to lie in -bound … bound (bound < 2^60): beyond 32 bits it
// is found by halving that range, each step an exact compare of d q with the numerator, which
// takes less code than a wide division. A value outside the range comes out as the nearest
// end of it, with a remainder that means nothing.
inline row_walk start_row_walk_within(std::int64_t a, std::int64_t rows, std::int64_t b,
                                      std::int64_t d, std::int64_t bound) {
  row_walk w;
  set_row_step(w, a, d);
  if (row_walk_is_small(a, rows, b, d)) {
    const std::int32_t n = std::int32_t(a * rows + b), q = n / std::int32_t(d);
    const std::int32_t r = n - q * std::int32_t(d);
    w.value = r < 0 ? q - 1 : q, w.remainder = r < 0 ? r + d : r;
    return w;
  }
  const wide_int n = wide::add(wide::mul(a, rows), wide::from(b));
  std::int64_t low = -bound, high = bound; // the value: the last q in low … high with d q <= n
  while (low < high) {
    const std::int64_t middle = low + (high - low + 1) / 2;
    if (wide::compare(wide::mul(d, middle), n) <= 0)
      low = middle;
    else
      high = middle - 1;
  }
  w.value = low, w.remainder = std::int64_t(wide::sub(n, wide::mul(d, low)).lo);
  return w;
}

// On to the next row. The carry is taken without a branch: for most slopes it comes in no
// pattern that a branch predictor would learn.
inline void advance_row_walk(row_walk &w) {
  const std::int64_t remainder = w.remainder + w.step_remainder;
  const bool carry = remainder >= w.divisor;
  w.remainder = carry ? remainder - w.divisor : remainder;
  w.value += w.step + carry;
}

struct edge_walk {
  bool sloped, upper; // upper bound (rise > 0) or lower bound (rise < 0)
  std::int64_t xa;
  row_walk f; // F(py)
};

// The walk of the edge from (xa, ya) to (xb, yb) from row py on; sign is the triangle's
// orientation, +1 or -1.
inline edge_walk start_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                            int sign, std::int64_t py) {
  edge_walk e{};
  const std::int64_t run = sign * (xb - xa), rise = sign * (yb - ya);
  e.sloped = rise != 0;
  if (!e.sloped) return e;
  e.upper = rise > 0, e.xa = xa;
  e.f = start_row_walk(run, py - ya, 0, rise > 0 ? rise : -rise);
  if (e.f.value > EDGE_FAR || e.f.value < -EDGE_FAR) { // the same side on every row: frozen
    e.f.value = e.f.value > 0 ? EDGE_FAR : -EDGE_FAR;
    e.f.remainder = e.f.step = e.f.step_remainder = 0;
  }
  return e;
}

// The bound on the current row: an upper bound on px when e.upper, else a lower bound.
inline std::int64_t edge_bound(const edge_walk &e) {
  return e.upper ? e.xa + e.f.value : e.xa - e.f.value;
}

// On to the next row.
inline void advance_edge(edge_walk &e) {
  advance_row_walk(e.f);
}
