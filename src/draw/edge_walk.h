// A triangle edge's bound on the rows it crosses, walked one row at a time. On row py the edge
// from (xa, ya) to (xb, yb) of a triangle of orientation sign (+1 or -1) bounds px by
//   px <= xa + F(py) when rise > 0 (an upper bound), px >= xa - F(py) when rise < 0 (a lower),
// with run = sign (xb - xa), rise = sign (yb - ya) and F(py) = floor(run (py - ya) / |rise|).
// F is found once, on the first row, with its remainder; from one row to the next its numerator
// grows by run, so F advances by floor(run / |rise|) and the remainder by run mod |rise|,
// carrying one into F when it reaches |rise|. Differences of two ints need 33 bits and their
// products 66, so the set-up takes wide_int, or plain 64 bits when the factors are below 2^31.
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

struct edge_walk {
  bool sloped, upper;                   // upper bound (rise > 0) or lower bound (rise < 0)
  std::int64_t xa, quotient, remainder; // F(py) and run (py - ya) - |rise| F(py)
  std::int64_t divisor, step, step_remainder;
};

inline bool below_in_magnitude(std::int64_t v, std::int64_t limit) {
  return v > -limit && v < limit;
}

// The walk of the edge from (xa, ya) to (xb, yb) from row py on; sign is the triangle's
// orientation, +1 or -1.
inline edge_walk start_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                            int sign, std::int64_t py) {
  edge_walk e{};
  const std::int64_t run = sign * (xb - xa), rise = sign * (yb - ya);
  e.sloped = rise != 0;
  if (!e.sloped) return e;
  e.upper = rise > 0, e.xa = xa, e.divisor = rise > 0 ? rise : -rise;
  const std::int64_t rows = py - ya;
  const std::int64_t limit = std::int64_t(1) << 31;
  if (below_in_magnitude(run, limit) && below_in_magnitude(rows, limit)) {
    const std::int64_t numerator = run * rows; // below 2^62
    e.quotient = numerator / e.divisor, e.remainder = numerator % e.divisor;
    if (e.remainder < 0) e.quotient -= 1, e.remainder += e.divisor;
  } else {
    const wide_int q = wide::floor_div(wide::mul(run, rows), e.divisor, &e.remainder);
    e.quotient = wide::clamp64(q);
  }
  if (e.quotient > EDGE_FAR || e.quotient < -EDGE_FAR) { // the same side on every row: frozen
    e.quotient = e.quotient > 0 ? EDGE_FAR : -EDGE_FAR;
    e.remainder = 0;
    return e;
  }
  e.step = run / e.divisor, e.step_remainder = run % e.divisor;
  if (e.step_remainder < 0) e.step -= 1, e.step_remainder += e.divisor;
  return e;
}

// The bound on the current row: an upper bound on px when e.upper, else a lower bound.
inline std::int64_t edge_bound(const edge_walk &e) {
  return e.upper ? e.xa + e.quotient : e.xa - e.quotient;
}

// On to the next row.
inline void advance_edge(edge_walk &e) {
  e.quotient += e.step, e.remainder += e.step_remainder;
  if (e.remainder >= e.divisor) e.remainder -= e.divisor, e.quotient += 1;
}

// Narrows [first, last] by a sloped edge's bound on this row, then moves it to the next row.
inline void clip_and_advance(edge_walk &e, std::int64_t &first, std::int64_t &last) {
  if (!e.sloped) return;
  if (e.upper)
    last = std::min(last, edge_bound(e));
  else
    first = std::max(first, edge_bound(e));
  advance_edge(e);
}
